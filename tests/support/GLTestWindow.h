// A test fixture helper: one real window with a current GL context, opened once
// per test process (under Xvfb in the test script) and kept until the process ends.
#pragma once

#include <GL/glew.h>

namespace QORV
{
class Scene;
class ScriptedInput;
} // namespace QORV

namespace QORV::Test
{

// Opens the window windowed at the build's size and loads the GL entry points.
// Safe to call from every test; only the first call does the work.
void EnsureGLContext();

// The context, everything the program loads at start-up, the script installed as the
// keyboard and mouse (the mouse at its parking point), and a new scene reading it.
Scene* StartScriptedScene(ScriptedInput& input);

} // namespace QORV::Test
