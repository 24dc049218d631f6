/*
 * Turns GLSL text into linked GL programs for tests and reports what went wrong as a failure of
 * the running test. Text from the shader directory or from the caller goes through one path: both
 * stages are compiled, then linked, and 0 comes back if a step fails. The calls need a current GL
 * context, and the caller owns the program returned.
 */
#include "ShaderBuild.h"

#include "QORV_IShader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace QORV::Test
{

namespace
{

// Takes a shader or a program, asking GL which it is, since the two have separate log calls. GL
// cuts a log longer than the buffer and still ends it with a null.
std::string InfoLog(GLuint glnObject)
{
    char log[4096] = {};
    if (glIsShader(glnObject) == GL_TRUE)
        glGetShaderInfoLog(glnObject, sizeof(log), nullptr, log);
    else
        glGetProgramInfoLog(glnObject, sizeof(log), nullptr, log);
    return log;
}

// A stage as the program compiles it: the prelude in front of the file's text.
GLuint CompileStage(GLenum eStage, const std::string& source, const std::string& name)
{
    const GLuint glnShader = glCreateShader(eStage);
    const std::vector<std::string> texts = QORV::IShader::StageTexts(eStage, ReadShaderFile("Prelude.glsl"), source);
    // These pointers reach into texts, which must stay alive and unchanged until glShaderSource
    // has copied the strings. The null length array there means that every string is
    // null-terminated.
    std::vector<const char*> vStrings;
    for (const std::string& text : texts)
        vStrings.push_back(text.c_str());
    glShaderSource(glnShader, static_cast<GLsizei>(vStrings.size()), vStrings.data(), nullptr);
    glCompileShader(glnShader);
    GLint iStatus = GL_FALSE;
    glGetShaderiv(glnShader, GL_COMPILE_STATUS, &iStatus);
    if (iStatus == GL_TRUE)
        return glnShader;
    ADD_FAILURE() << name << " does not compile:\n" << InfoLog(glnShader);
    glDeleteShader(glnShader);
    return 0;
}

GLuint Build(const std::string& vertexSource, const std::string& fragmentSource, const std::string& vertexName,
             const std::string& fragmentName)
{
    // Both stages are compiled before either result is checked, so one run reports the errors of
    // both.
    const GLuint glnVertex = CompileStage(GL_VERTEX_SHADER, vertexSource, vertexName);
    const GLuint glnFragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, fragmentName);
    if (glnVertex == 0 || glnFragment == 0)
    {
        // One of the two may be 0 here, which glDeleteShader ignores.
        glDeleteShader(glnVertex);
        glDeleteShader(glnFragment);
        return 0;
    }
    const GLuint glnProgram = glCreateProgram();
    glAttachShader(glnProgram, glnVertex);
    glAttachShader(glnProgram, glnFragment);
    glLinkProgram(glnProgram);
    // The program keeps what it linked; the stages go with it.
    glDeleteShader(glnVertex);
    glDeleteShader(glnFragment);
    GLint iStatus = GL_FALSE;
    glGetProgramiv(glnProgram, GL_LINK_STATUS, &iStatus);
    if (iStatus == GL_TRUE)
        return glnProgram;
    ADD_FAILURE() << vertexName << " + " << fragmentName << " do not link:\n" << InfoLog(glnProgram);
    glDeleteProgram(glnProgram);
    return 0;
}

} // namespace

// An unreadable file does not stop the caller: the failure is recorded and the text comes back
// empty.
std::string ReadShaderFile(const std::string& file)
{
    std::ifstream stream(std::string(HALCYRA_SOURCE_DIR) + "/shader/" + file);
    if (!stream)
        ADD_FAILURE() << "cannot read shader/" << file;
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

GLuint BuildProgramFromSource(const char* pVertexSource, const char* pFragmentSource)
{
    return Build(pVertexSource, pFragmentSource, "the vertex shader", "the fragment shader");
}

GLuint BuildProgram(const std::string& vertexFile, const std::string& fragmentFile)
{
    return Build(ReadShaderFile(vertexFile), ReadShaderFile(fragmentFile), "shader/" + vertexFile,
                 "shader/" + fragmentFile);
}

} // namespace QORV::Test
