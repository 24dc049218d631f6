#include "ShaderTestSupport.h"

#include <fstream>
#include <sstream>

namespace QORV::Test
{

namespace
{

bool ReadSource(const std::string& file, std::string& source)
{
    std::ifstream stream(std::string(HALCYRA_SOURCE_DIR) + "/shader/" + file);
    if (!stream)
        return false;
    std::stringstream text;
    text << stream.rdbuf();
    source = text.str();
    return true;
}

GLuint CompileStage(GLenum eStage, const std::string& file, std::string& error)
{
    std::string source;
    if (!ReadSource(file, source))
    {
        error = "cannot read shader/" + file;
        return 0;
    }
    GLuint glnShader = glCreateShader(eStage);
    const char* pSource = source.c_str();
    glShaderSource(glnShader, 1, &pSource, nullptr);
    glCompileShader(glnShader);
    GLint iStatus = GL_FALSE;
    glGetShaderiv(glnShader, GL_COMPILE_STATUS, &iStatus);
    if (iStatus != GL_TRUE)
    {
        char log[4096] = {};
        glGetShaderInfoLog(glnShader, sizeof(log), nullptr, log);
        error = "shader/" + file + " does not compile:\n" + log;
        glDeleteShader(glnShader);
        return 0;
    }
    return glnShader;
}

// Textures are made on a spare unit so the caller's input bindings stay put.
GLuint GenTextureOnSpareUnit()
{
    glActiveTexture(GL_TEXTURE7);
    GLuint glnTexture = 0;
    glGenTextures(1, &glnTexture);
    glBindTexture(GL_TEXTURE_2D, glnTexture);
    return glnTexture;
}

} // namespace

GLuint BuildProgram(const std::string& vertexFile, const std::string& fragmentFile, std::string& error)
{
    GLuint glnVertex = CompileStage(GL_VERTEX_SHADER, vertexFile, error);
    if (glnVertex == 0)
        return 0;
    GLuint glnFragment = CompileStage(GL_FRAGMENT_SHADER, fragmentFile, error);
    if (glnFragment == 0)
        return 0;
    GLuint glnProgram = glCreateProgram();
    glAttachShader(glnProgram, glnVertex);
    glAttachShader(glnProgram, glnFragment);
    glLinkProgram(glnProgram);
    GLint iStatus = GL_FALSE;
    glGetProgramiv(glnProgram, GL_LINK_STATUS, &iStatus);
    if (iStatus != GL_TRUE)
    {
        char log[4096] = {};
        glGetProgramInfoLog(glnProgram, sizeof(log), nullptr, log);
        error = vertexFile + " + " + fragmentFile + " do not link:\n" + log;
        glDeleteProgram(glnProgram);
        return 0;
    }
    return glnProgram;
}

GLuint MakeColorTexture(int iWidth, int iHeight, const std::vector<std::uint8_t>& vRGBA, GLenum eFilter)
{
    GLint iActiveUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &iActiveUnit);
    GLuint glnTexture = GenTextureOnSpareUnit();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iWidth, iHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, vRGBA.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, eFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, eFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(iActiveUnit);
    return glnTexture;
}

GLuint MakeDepthTexture(int iWidth, int iHeight, const std::vector<float>& vDepths)
{
    GLint iActiveUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &iActiveUnit);
    GLuint glnTexture = GenTextureOnSpareUnit();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, iWidth, iHeight, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 vDepths.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(iActiveUnit);
    return glnTexture;
}

Image DrawScreenQuad(int iWidth, int iHeight)
{
    static GLuint s_glnVertexArray = 0;
    if (s_glnVertexArray == 0)
    {
        // Two counter-clockwise triangles: position (x, y, z), texture coordinate (u, v).
        const float afQuad[] = {
            -1, -1, 0, 0, 0,  1, -1, 0, 1, 0,  1, 1, 0, 1, 1,
            -1, -1, 0, 0, 0,  1, 1, 0, 1, 1,  -1, 1, 0, 0, 1,
        };
        GLuint glnBuffer = 0;
        glGenVertexArrays(1, &s_glnVertexArray);
        glBindVertexArray(s_glnVertexArray);
        glGenBuffers(1, &glnBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, glnBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(afQuad), afQuad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
    }

    GLuint glnTarget = MakeColorTexture(iWidth, iHeight, std::vector<std::uint8_t>(iWidth * iHeight * 4), GL_NEAREST);
    GLuint glnFramebuffer = 0;
    glGenFramebuffers(1, &glnFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, glnFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glnTarget, 0);
    glViewport(0, 0, iWidth, iHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    glBindVertexArray(s_glnVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    Image image = ReadPixels(0, 0, iWidth, iHeight);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &glnFramebuffer);
    glDeleteTextures(1, &glnTarget);
    return image;
}

} // namespace QORV::Test
