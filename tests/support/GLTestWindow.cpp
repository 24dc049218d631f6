#include "GLTestWindow.h"

#include "QORV_Check.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Startup.h"

namespace QORV::Test
{

void EnsureGLContext()
{
    static bool s_bReady = false;
    if (s_bReady)
        return;
    // The program's own window and entry points, always in a window: a test must not
    // take over the screen.
    QORV_CHECK(Startup::OpenWindow("HALCYRA test", true));
    s_bReady = true;
}

Scene* StartScriptedScene(ScriptedInput& input)
{
    EnsureGLContext();
    LaunchSettings settings = LaunchSettings::Scripted(nullptr, &input);
    settings.bWindowOpen = true;
    return Startup::Launch(nullptr, settings);
}

} // namespace QORV::Test
