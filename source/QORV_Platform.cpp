#include "QORV_Platform.h"

#include <GLFW/glfw3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <cmath>
#include <iostream>
#include <string>

namespace QORV
{

namespace
{

GLFWwindow* s_pWindow = nullptr;
std::string s_LastError;
// Kept up to date by GLFW's callback, so a frame reads it without asking the X server.
int s_iFramebufferWidth = 0;
int s_iFramebufferHeight = 0;

// Where the mouse position is read from: the window's corner, unless the cursor
// cannot be moved (see SetMousePos).
double s_dMouseOriginX = 0.0;
double s_dMouseOriginY = 0.0;

#ifdef __EMSCRIPTEN__
// The page's window is its canvas, of the build's size; the page scales it to fit.
// Its cursor cannot be moved: parking the mouse moves the origin it is read from.
// While the page holds the pointer, the pointer's travel is added up here itself
// (emscripten's GLFW mixes it up with its SDL's position).
// A frame is shown when the loop gives the browser its turn, at its next repaint; the
// page hears of every frame shown.
const bool kCanvasWindow = true;
double s_dPointerX = 0.0;
double s_dPointerY = 0.0;

EM_BOOL TrackPointer(int /*iType*/, const EmscriptenMouseEvent* pEvent, void* /*pData*/)
{
    EmscriptenPointerlockChangeEvent lock;
    if (emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS && lock.isActive)
    {
        s_dPointerX += pEvent->movementX;
        s_dPointerY += pEvent->movementY;
        return EM_FALSE;
    }
    double dCssWidth = 0.0;
    double dCssHeight = 0.0;
    emscripten_get_element_css_size("#canvas", &dCssWidth, &dCssHeight);
    if (dCssWidth > 0.0 && dCssHeight > 0.0)
    {
        s_dPointerX = pEvent->targetX * s_iFramebufferWidth / dCssWidth;
        s_dPointerY = pEvent->targetY * s_iFramebufferHeight / dCssHeight;
    }
    return EM_FALSE;
}

void ReadCursor(double& dX, double& dY)
{
    dX = s_dPointerX;
    dY = s_dPointerY;
}

void TrackCursor()
{
    emscripten_set_mousemove_callback("#canvas", nullptr, EM_TRUE, TrackPointer);
}

EM_ASYNC_JS(void, WaitForRepaint, (), {
    await new Promise(function(resolve) { requestAnimationFrame(resolve); });
    if (Module.onFrameShown)
        Module.onFrameShown();
});
#else
const bool kCanvasWindow = false;

void ReadCursor(double& dX, double& dY)
{
    glfwGetCursorPos(s_pWindow, &dX, &dY);
}

void TrackCursor()
{
}

void WaitForRepaint()
{
}
#endif

// The window's own input and timer, read while no other source is installed.
class WindowInput final : public InputSource
{
public:
    int GetKey(Key eKey) override
    {
        static const int kGLFWKeys[] = {
#define QORV_GLFW_KEY(name, glfwName) GLFW_KEY_##glfwName,
            QORV_KEYS(QORV_GLFW_KEY)
#undef QORV_GLFW_KEY
        };
        if (s_pWindow == nullptr || eKey >= Key::Count)
            return KeyRelease;
        return glfwGetKey(s_pWindow, kGLFWKeys[static_cast<int>(eKey)]) == GLFW_PRESS ? KeyPress : KeyRelease;
    }

    void GetMousePos(int& iX, int& iY) override
    {
        double dX = 0.0;
        double dY = 0.0;
        if (s_pWindow != nullptr)
            ReadCursor(dX, dY);
        iX = static_cast<int>(std::floor(dX - s_dMouseOriginX));
        iY = static_cast<int>(std::floor(dY - s_dMouseOriginY));
    }

    void SetMousePos(int iX, int iY) override
    {
        if (s_pWindow == nullptr)
            return;
        if (kCanvasWindow)
        {
            double dX = 0.0;
            double dY = 0.0;
            ReadCursor(dX, dY);
            s_dMouseOriginX = dX - iX;
            s_dMouseOriginY = dY - iY;
            return;
        }
        glfwSetCursorPos(s_pWindow, iX, iY);
    }
};

class WindowClock final : public Clock
{
public:
    double GetTime() override { return glfwGetTime(); }
};

WindowInput s_WindowInput;
WindowClock s_WindowClock;
InputSource* s_pInput = &s_WindowInput;
Clock* s_pClock = &s_WindowClock;

void RememberError(int /*iCode*/, const char* pDescription)
{
    s_LastError = pDescription != nullptr ? pDescription : "";
}

void RememberFramebufferSize(GLFWwindow* /*pWindow*/, int iWidth, int iHeight)
{
    s_iFramebufferWidth = iWidth;
    s_iFramebufferHeight = iHeight;
}

// A screen smaller than a full-screen build's size gives the screen's size instead:
// the program goes on, with its picture scaled into what it got, and says so. A
// window larger than the screen is kept, but part of it cannot be seen.
void ReportSizeNotGranted(int iWidth, int iHeight, bool bFullscreen)
{
    const GLFWvidmode* pMode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    if (!bFullscreen && pMode != nullptr && (pMode->width < iWidth || pMode->height < iHeight))
    {
        std::cerr << "Halcyra asked for " << iWidth << " x " << iHeight << " (in a window) on a screen of "
                  << pMode->width << " x " << pMode->height << ": part of the window is off the screen" << std::endl;
        return;
    }

    int iWindowWidth = 0;
    int iWindowHeight = 0;
    int iBufferWidth = 0;
    int iBufferHeight = 0;
    glfwGetWindowSize(s_pWindow, &iWindowWidth, &iWindowHeight);
    glfwGetFramebufferSize(s_pWindow, &iBufferWidth, &iBufferHeight);
    if (iWindowWidth == iWidth && iWindowHeight == iHeight && iBufferWidth == iWidth && iBufferHeight == iHeight)
        return;
    std::cerr << "Halcyra asked for " << iWidth << " x " << iHeight
              << (bFullscreen ? " (full screen)" : " (in a window)") << " and was granted " << iWindowWidth << " x "
              << iWindowHeight << " (frame buffer " << iBufferWidth << " x " << iBufferHeight << ")" << std::endl;
}

} // namespace

bool Platform::Init()
{
    glfwSetErrorCallback(RememberError);
    if (glfwInit() == GLFW_FALSE)
    {
        std::cerr << "Halcyra needs a display: the window system could not start (" << s_LastError << ")" << std::endl;
        return false;
    }
    return true;
}

bool Platform::OpenWindow(int iWidth, int iHeight, bool bFullscreen)
{
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    // Without a window manager a focus change would iconify a full-screen window.
    glfwWindowHint(GLFW_AUTO_ICONIFY, GLFW_FALSE);
    // The picture is made for the build's size and would not follow a new one.
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWmonitor* pMonitor = bFullscreen && !kCanvasWindow ? glfwGetPrimaryMonitor() : nullptr;
    s_pWindow = glfwCreateWindow(iWidth, iHeight, "HALCYRA", pMonitor, nullptr);
    if (s_pWindow == nullptr)
    {
        std::cerr << "Halcyra needs OpenGL 3.3: no window with such a context could be opened (" << s_LastError << ")"
                  << std::endl;
        return false;
    }
    glfwMakeContextCurrent(s_pWindow);
    glfwGetFramebufferSize(s_pWindow, &s_iFramebufferWidth, &s_iFramebufferHeight);
    glfwSetFramebufferSizeCallback(s_pWindow, RememberFramebufferSize);
    TrackCursor();
    // A canvas has the size it was given, and neither sticky keys nor a focus to take.
    if (kCanvasWindow)
        return true;
    ReportSizeNotGranted(iWidth, iHeight, bFullscreen);
    // A slow renderer polls keys seldom: sticky keys keep a short press until it is read.
    glfwSetInputMode(s_pWindow, GLFW_STICKY_KEYS, GLFW_TRUE);
    // Without a window manager nothing else gives the window focus, and mouse look needs it.
    glfwFocusWindow(s_pWindow);
    return true;
}

int Platform::GetContextVersionMajor()
{
    return glfwGetWindowAttrib(s_pWindow, GLFW_CONTEXT_VERSION_MAJOR);
}

int Platform::GetContextVersionMinor()
{
    return glfwGetWindowAttrib(s_pWindow, GLFW_CONTEXT_VERSION_MINOR);
}

void Platform::SetWindowTitle(const char* pTitle)
{
    glfwSetWindowTitle(s_pWindow, pTitle);
}

void Platform::DisableMouseCursor()
{
    // The page takes the pointer when it is clicked: a browser grants it for a click only.
    if (kCanvasWindow)
        return;
    glfwSetInputMode(s_pWindow, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
}

void Platform::GetFramebufferSize(int& iWidth, int& iHeight)
{
    iWidth = s_iFramebufferWidth;
    iHeight = s_iFramebufferHeight;
}

void Platform::SwapBuffers()
{
    glfwSwapBuffers(s_pWindow);
    WaitForRepaint();
    glfwPollEvents();
}

void Platform::PollEvents()
{
    glfwPollEvents();
}

double Platform::GetTime()
{
    return s_pClock->GetTime();
}

int Platform::GetKey(Key eKey)
{
    // The window manager's close request ends the program as Escape does.
    if (eKey == Key::Escape && s_pWindow != nullptr && glfwWindowShouldClose(s_pWindow))
        return KeyPress;
    return s_pInput->GetKey(eKey);
}

void Platform::GetMousePos(int& iX, int& iY)
{
    s_pInput->GetMousePos(iX, iY);
}

void Platform::SetMousePos(int iX, int iY)
{
    s_pInput->SetMousePos(iX, iY);
}

void Platform::SetInputSource(InputSource* pInput)
{
    s_pInput = pInput != nullptr ? pInput : &s_WindowInput;
}

void Platform::SetClock(Clock* pClock)
{
    s_pClock = pClock != nullptr ? pClock : &s_WindowClock;
}

} // namespace QORV
