#include "ProgramStartup.h"

#include "QORV_Check.h"
#include "QORV_DisplaySettings.h"
#include "QORV_ObjectManager.h"
#include "QORV_Platform.h"
#include "QORV_ShadowMap.h"
#include "QORV_TextureManager.h"

#include <GL/glew.h>

#include <cstdlib>

namespace QORV::Tools
{

Scene* StartProgram(const char* pTitle)
{
    bool bOk = Platform::Init();
    QORV_CHECK(bOk == true);
    bOk = Platform::OpenWindow(DisplaySettings::Width, DisplaySettings::Height, DisplaySettings::Fullscreen);
    QORV_CHECK(bOk == true);
    Platform::SetWindowTitle(pTitle);

    glewExperimental = GL_TRUE;
    const GLenum gleError = glewInit();
    QORV_CHECK(gleError == GLEW_OK);
    glGetError(); // clears an error left pending by the start-up calls

    Platform::DisableMouseCursor();
    TextureManager::GetInstance();
    ObjectManager::GetInstance();
    // Before the first frame, as in the program: its set-up binds the window's frame
    // buffer, which would otherwise cut the first cube-map pass short.
    ShadowMap::GetInstance();
    return new Scene();
}

void UseDummyAudioUnlessSet()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

} // namespace QORV::Tools
