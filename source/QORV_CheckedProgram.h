// A GL program from two GLSL sources held in memory, for the program's own drawing
// that loads no shader file (the overlay) and for tools. A source that does not
// compile, or a pair that does not link, ends the program at its check: these
// sources ship with the code, so a failure is a fault in it, not in the data.
#pragma once

#include <GL/glew.h>

namespace QORV
{

class CheckedProgram
{
public:
    static GLuint Build(const char* pVertexSource, const char* pFragmentSource);
};

} // namespace QORV
