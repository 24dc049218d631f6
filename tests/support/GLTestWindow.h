// A test fixture helper: one real window with a current GL context, opened once
// per test process (under Xvfb in the test script) and kept until the process ends.
#pragma once

#include <GL/glew.h>

namespace QORV::Test
{

// Opens the window windowed at the build's size and loads the GL entry points.
// Safe to call from every test; only the first call does the work.
void EnsureGLContext();

} // namespace QORV::Test
