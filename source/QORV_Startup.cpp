#include "QORV_Startup.h"

#include "QORV_Check.h"
#include "QORV_CommandLine.h"
#include "QORV_DataFolder.h"
#include "QORV_DisplaySettings.h"
#include "QORV_IShader.h"
#include "QORV_LargePages.h"
#include "QORV_LogChannel.h"
#include "QORV_ObjectManager.h"
#include "QORV_Overlay.h"
#include "QORV_Platform.h"
#include "QORV_ShadowMap.h"
#include "QORV_Switches.h"
#include "QORV_TextureManager.h"

#include <GL/glew.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace QORV
{

namespace
{
// Once per process: every later launch draws into the same window.
bool s_bWindowOpen = false;

// The shader pairs first loaded after the first frame: the flare program is made when
// the sun first shows, some 28 s into the flight. Checked at start-up, so that a
// damaged pair ends the program before its first frame, not in the middle of it.
const char* const kPairsLoadedLater[][2] = {{"LensFlare.vert", "LensFlare.frag"}};

// The scene, its passes timed by the overlay while the overlay is open.
Scene* NewScene()
{
    Scene* pScene = new Scene();
    pScene->SetOverlayPassObserver(Overlay::GetInstance()->GetPassTimer());
    return pScene;
}
} // namespace

Scene* Startup::Launch(char** argv, const LaunchSettings& settings)
{
    if (argv != nullptr)
    {
        LargePages::Request(argv);
        if (!DataFolder::Enter())
            return nullptr;
    }
    if (settings.bSilentAudio)
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Installed before the scene exists, so that the scene parks the mouse it reads.
    if (settings.eUpTo == LaunchStage::Scene)
    {
        Platform::SetClock(settings.pClock);
        Platform::SetInputSource(settings.pInput);
    }
    if (!s_bWindowOpen)
    {
        if (!OpenWindow(settings.pTitle, settings.bWindowed))
            return nullptr;
        s_bWindowOpen = true;
    }
    if (settings.eUpTo == LaunchStage::Window)
        return nullptr;
    LoadWorld();
    if (settings.eUpTo == LaunchStage::World)
        return nullptr;
    return NewScene();
}

bool Startup::Launch(char** argv, const LaunchSettings& settings, const FrameLoop& loop)
{
    Scene* pScene = Launch(argv, settings);
    if (pScene == nullptr)
        return false;
    Scene& scene = *pScene;

    // Events that arrived while loading (an early Escape, say) are seen before the first frame.
    Platform::PollEvents();

    // The first delta is the gap between two timer reads: nothing moves in frame one.
    const double dStart = Platform::GetTime();
    double dPrevious = Platform::GetTime();
    double dDelta = loop.dFixedStep > 0.0 ? loop.dFixedStep : dPrevious - dStart;
    while (loop.isDone ? !loop.isDone(scene) : Platform::GetKey(Key::Escape) != KeyPress)
    {
        if (loop.step)
            loop.step(scene, dDelta);
        else
            DrawFrame(scene, dDelta);
        Platform::SwapBuffers();
        const double dNow = Platform::GetTime();
        if (loop.dFixedStep <= 0.0)
            dDelta = dNow - dPrevious;
        dPrevious = dNow;
    }
    return true;
}

bool Startup::OpenWindow(const char* pTitle, bool bWindowed)
{
    LogChannel::WriteLine(LogChannel::DEBUG, "QORVMain", "Initializing GLFW");
    // The platform has said in one line what is missing: no display, no 3.3 context.
    if (!Platform::Init() || !Platform::OpenWindow(DisplaySettings::Width, DisplaySettings::Height,
                                                   DisplaySettings::Fullscreen && !bWindowed))
        return false;

    std::stringstream ssTitle;
    ssTitle << "HALCYRA - OpenGL version " << Platform::GetContextVersionMajor() << "."
            << Platform::GetContextVersionMinor();
    Platform::SetWindowTitle(pTitle != nullptr ? pTitle : ssTitle.str().c_str());

    LogChannel::WriteLine(LogChannel::DEBUG, "QORVMain", "Initializing GLEW");
    glewExperimental = GL_TRUE;
    const GLenum gleError = glewInit();
    QORV_CHECK(gleError == GLEW_OK);
    glGetError(); // clears an error left pending by the start-up calls

    Platform::DisableMouseCursor();
    return true;
}

void Startup::LoadWorld()
{
    TextureManager::GetInstance();
    ObjectManager::GetInstance();
    // Created before the first frame, so that frame's cube map is drawn completely:
    // its set-up binds the window's frame buffer, which would cut a cube pass short.
    ShadowMap::GetInstance();
    for (const auto& pair : kPairsLoadedLater)
        QORV_CHECK_REPORTED(IShader::CheckListedProgram(pair[0], pair[1]));

    // Every pass drawn whole every frame, as if everything changed: the reference that
    // reusing unchanged passes must match texel for texel.
    if (RedrawAllRequested())
        Switches::GetInstance()->Set(Switch::Reuse, false);
}

bool Startup::RedrawAllRequested()
{
    const char* pRedrawAll = std::getenv("HALCYRA_REDRAW_ALL");
    bool bRedrawAll = false;
    if (pRedrawAll != nullptr && !CommandLine::ReadOnOff(pRedrawAll, bRedrawAll))
        std::cerr << "Warning: HALCYRA_REDRAW_ALL=" << pRedrawAll
                  << " is none of 1/0, true/false, yes/no, on/off; unchanged passes are reused" << std::endl;
    return bRedrawAll;
}

void Startup::DrawFrame(Scene& scene, double dDelta)
{
    scene.RenderFrame(dDelta);
    if (Switches::GetInstance()->IsOn(Switch::Overlay))
        Overlay::GetInstance()->Draw(scene);
}

} // namespace QORV
