// Programs built straight from GLSL text, outside the shader classes.
#pragma once

#include <GL/glew.h>

#include <string>

namespace QORV::Test
{

// The text of shader/<file> of the source tree; fails the running test when unreadable.
std::string ReadShaderFile(const std::string& file);

// Compiles and links a program. When anything fails it fails the running test with
// the stage and the info log, and returns 0.
GLuint BuildProgramFromSource(const char* pVertexSource, const char* pFragmentSource);
// The same from the files shader/<vertexFile> and shader/<fragmentFile> of the source tree.
GLuint BuildProgram(const std::string& vertexFile, const std::string& fragmentFile);

} // namespace QORV::Test
