// The one OpenGL error check: reports at most one pending error per call.
#pragma once

namespace QORV
{

void CheckGLError();

} // namespace QORV
