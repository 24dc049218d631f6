// The platform layer: the one place that talks to the windowing library (GLFW 3).
// It offers what the program needs of a window: a 3.3 context, the title, a hidden
// and captured cursor, the timer, key and mouse polling, parking the mouse, buffer
// swaps that also process events.
//
// Keys, mouse and time are read through an InputSource and a Clock: the window's
// own, or a script and a stepped clock installed here, which then drive everything
// that reads them.
#pragma once

#include "QORV_Clock.h"
#include "QORV_InputSource.h"

namespace QORV
{

class Platform
{
public:
    // Starts the windowing library. On failure writes one line saying why
    // (no display, usually) to standard error and returns false.
    static bool Init();

    // Opens the one window, not resizable, with a context of at least 3.3, full screen
    // or windowed. On failure writes one line saying why and returns false; a window
    // of another size than asked for, or one larger than the screen, is said in one
    // line on standard error and kept.
    static bool OpenWindow(int iWidth, int iHeight, bool bFullscreen);

    static int GetContextVersionMajor();
    static int GetContextVersionMinor();
    // The pixels the window really has (0 x 0 before it opens): a full-screen window
    // on a screen of another size gets the screen's size.
    static void GetFramebufferSize(int& iWidth, int& iHeight);

    static void SetWindowTitle(const char* pTitle);
    static void DisableMouseCursor();
    static void SwapBuffers();
    static void PollEvents();

    // Routed through the installed seam, or to the window when none is installed.
    // Escape also reads as pressed once the window manager has asked the window to close.
    static double GetTime();
    static int GetKey(Key eKey);
    static void GetMousePos(int& iX, int& iY);
    static void SetMousePos(int iX, int iY);

    // nullptr restores the window's own input or timer.
    static void SetInputSource(InputSource* pInput);
    static void SetClock(Clock* pClock);
};

} // namespace QORV
