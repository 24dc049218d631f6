#include "GLTestWindow.h"

#include "QORV_DisplaySettings.h"
#include "QORV_Platform.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace QORV::Test
{

void EnsureGLContext()
{
    static bool s_bReady = false;
    if (s_bReady)
        return;
    if (!Platform::Init() || !Platform::OpenWindow(DisplaySettings::Width, DisplaySettings::Height, false))
    {
        std::cerr << "No GL context: run the tests under Xvfb (scripts/test does)." << std::endl;
        std::exit(EXIT_FAILURE);
    }
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
    {
        std::cerr << "GLEW could not load the GL entry points." << std::endl;
        std::exit(EXIT_FAILURE);
    }
    glGetError();
    s_bReady = true;
}

Scene* StartScriptedScene(ScriptedInput& input)
{
    EnsureGLContext();
    Startup::LoadWorld();
    Platform::SetInputSource(&input);
    input.MoveMouseTo(DisplaySettings::MouseCentreX, DisplaySettings::MouseCentreY);
    return new Scene();
}

} // namespace QORV::Test
