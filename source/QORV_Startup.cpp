#include "QORV_Startup.h"

#include "QORV_Check.h"
#include "QORV_CommandLine.h"
#include "QORV_DisplaySettings.h"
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

void Startup::OpenWindow(const char* pTitle)
{
    LogChannel::WriteLine(LogChannel::DEBUG, "QORVMain", "Initializing GLFW");
    int iOk = Platform::Init() ? GL_TRUE : GL_FALSE;
    QORV_CHECK(iOk != GL_FALSE);

    iOk = Platform::OpenWindow(DisplaySettings::Width, DisplaySettings::Height, DisplaySettings::Fullscreen);
    QORV_CHECK(iOk);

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
    OpenWindow(pTitle);
    LoadWorld();
    return new Scene();
}

} // namespace QORV
