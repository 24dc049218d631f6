// The entry point: opens the window with a 3.3 context, loads the GL entry points,
// hides the cursor, creates the texture and object managers and the scene, then
// runs the frame loop until Escape. Everything lives until the process ends.
#include "QORV_Check.h"
#include "QORV_DataFolder.h"
#include "QORV_DisplaySettings.h"
#include "QORV_LogChannel.h"
#include "QORV_ObjectManager.h"
#include "QORV_Platform.h"
#include "QORV_Scene.h"
#include "QORV_ShadowMap.h"
#include "QORV_TextureManager.h"

#include <GL/glew.h>

#include <cstdlib>
#include <sstream>

using namespace QORV;

int main()
{
    if (!DataFolder::Enter())
        return EXIT_FAILURE;
    LogChannel::WriteLine(LogChannel::DEBUG, "QORVMain", "Initializing GLFW");
    int iOk = Platform::Init() ? GL_TRUE : GL_FALSE;
    QORV_CHECK(iOk != GL_FALSE);

    iOk = Platform::OpenWindow(DisplaySettings::Width, DisplaySettings::Height, DisplaySettings::Fullscreen);
    QORV_CHECK(iOk);

    std::stringstream ssTitle;
    ssTitle << "HALCYRA - OpenGL version " << Platform::GetContextVersionMajor() << "."
            << Platform::GetContextVersionMinor();
    Platform::SetWindowTitle(ssTitle.str().c_str());

    LogChannel::WriteLine(LogChannel::DEBUG, "QORVMain", "Initializing GLEW");
    glewExperimental = GL_TRUE;
    const GLenum gleError = glewInit();
    QORV_CHECK(gleError == GLEW_OK);
    glGetError(); // clears an error left pending by the start-up calls

    Platform::DisableMouseCursor();

    TextureManager::GetInstance();
    ObjectManager::GetInstance();
    // Created before the first frame, so that frame's cube map is drawn completely:
    // its set-up binds the window's frame buffer, which would cut a cube pass short.
    ShadowMap::GetInstance();
    Scene scene;

    // Events that arrived while loading (an early Escape, say) are seen before the first frame.
    Platform::PollEvents();

    // The first delta is the gap between two timer reads: nothing moves in frame one.
    const double dStart = Platform::GetTime();
    double dPrevious = Platform::GetTime();
    double dDelta = dPrevious - dStart;
    while (Platform::GetKey(Key::Escape) != KeyPress)
    {
        scene.RenderFrame(dDelta);
        Platform::SwapBuffers();
        const double dNow = Platform::GetTime();
        dDelta = dNow - dPrevious;
        dPrevious = dNow;
    }
    return 0;
}
