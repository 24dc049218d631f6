#include "QORV_Startup.h"

#include "QORV_Check.h"
#include "QORV_CommandLine.h"
#include "QORV_DataFolder.h"
#include "QORV_DisplaySettings.h"
#include "QORV_LargePages.h"
#include "QORV_LogChannel.h"
#include "QORV_ObjectManager.h"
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
    Platform::SetClock(settings.pClock);
    Platform::SetInputSource(settings.pInput);
    if (!settings.bWindowOpen)
        return Start(settings.pTitle);
    LoadWorld();
    return new Scene();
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

Scene* Startup::Start(const char* pTitle)
{
    if (!OpenWindow(pTitle))
        return nullptr;
    LoadWorld();
    return new Scene();
}

} // namespace QORV
