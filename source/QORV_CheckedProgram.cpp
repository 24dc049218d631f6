/*
 * Turns two GLSL texts into a linked GL program: each text is adapted and compiled as its own
 * stage, then both are attached and linked. It needs a current GL context, and the caller owns the
 * returned program.
 */
#include "QORV_CheckedProgram.h"

#include "QORV_Check.h"
#include "QORV_ShaderDialect.h"

#include <string>

namespace QORV
{

namespace
{
GLuint CompileStage(GLenum eType, const char* pText)
{
    // Kept in a named string because pSource points into it until glShaderSource has copied the
    // text.
    const std::string source = ShaderDialect::Adapt(pText);
    const char* pSource = source.c_str();
    const GLuint glnShaderID = glCreateShader(eType);
    glShaderSource(glnShaderID, 1, &pSource, nullptr);
    glCompileShader(glnShaderID);
    GLint iCompiled = GL_FALSE;
    glGetShaderiv(glnShaderID, GL_COMPILE_STATUS, &iCompiled);
    QORV_CHECK(iCompiled == GL_TRUE);
    return glnShaderID;
}
} // namespace

GLuint CheckedProgram::Build(const char* pVertexSource, const char* pFragmentSource)
{
    const GLuint glnProgramID = glCreateProgram();
    glAttachShader(glnProgramID, CompileStage(GL_VERTEX_SHADER, pVertexSource));
    glAttachShader(glnProgramID, CompileStage(GL_FRAGMENT_SHADER, pFragmentSource));
    glLinkProgram(glnProgramID);
    GLint iLinked = GL_FALSE;
    glGetProgramiv(glnProgramID, GL_LINK_STATUS, &iLinked);
    QORV_CHECK(iLinked == GL_TRUE);
    return glnProgramID;
}

} // namespace QORV
