#include "GLTestWindow.h"

#include "QORV_Check.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Startup.h"

#include <GL/glew.h>

namespace QORV::Test
{

void EnsureGLContext()
{
    static bool s_bReady = false;
    if (s_bReady)
        return;
    // The program's own window and entry points, always in a window: a test must not
    // take over the screen.
    LaunchSettings settings;
    settings.pTitle = "HALCYRA test";
    settings.bWindowed = true;
    settings.eUpTo = LaunchStage::Window;
    Startup::Launch(nullptr, settings);
    QORV_CHECK(glGetString(GL_VERSION) != nullptr);
    s_bReady = true;
}

Scene* StartScriptedScene(ScriptedInput& input)
{
    EnsureGLContext();
    return Startup::Launch(nullptr, LaunchSettings::Scripted(nullptr, &input));
}

} // namespace QORV::Test
