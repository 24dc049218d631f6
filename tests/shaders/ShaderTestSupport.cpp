/*
 * Turns byte and depth arrays into GL textures and runs the current program over an offscreen
 * target, returning the pixels as an image. A test selects its program, binds the new textures to
 * its units, sets uniforms and then draws. Texture creation takes over unit 7 and leaves its last
 * texture bound there, so test inputs belong on other units. Nothing here deletes the textures;
 * their names pass to the caller.
 */
#include "ShaderTestSupport.h"

#include "OffscreenTarget.h"

namespace QORV::Test
{

namespace
{

// Textures are made on a spare unit so the caller's input bindings stay put.
GLuint GenTextureOnSpareUnit()
{
    // Unit 7 stays active on return, so both callers save the active unit beforehand and restore
    // it once the parameters are set.
    glActiveTexture(GL_TEXTURE7);
    GLuint glnTexture = 0;
    glGenTextures(1, &glnTexture);
    glBindTexture(GL_TEXTURE_2D, glnTexture);
    return glnTexture;
}

} // namespace

GLuint MakeColorTexture(int iWidth, int iHeight, const std::vector<std::uint8_t>& vRGBA, GLenum eFilter)
{
    GLint iActiveUnit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &iActiveUnit);
    GLuint glnTexture = GenTextureOnSpareUnit();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Reads iWidth * iHeight * 4 bytes from the vector without knowing its size, so a shorter
    // vector would be read past its end.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iWidth, iHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, vRGBA.data());
    // Only level 0 exists, and the default minification filter wants mipmaps, which would leave
    // the texture incomplete. eFilter must therefore be GL_NEAREST or GL_LINEAR.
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
    // The floats are stored as 24-bit fixed point, so values are clamped to 0..1 and slightly
    // rounded.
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
    // Built on the first call and reused afterwards. The name belongs to the context current at
    // that time, so later calls need the same one.
    static GLuint s_glnVertexArray = 0;
    if (s_glnVertexArray == 0)
    {
        // Two counter-clockwise triangles: position (x, y, z), texture coordinate (u, v).
        const float afQuad[] = {
            -1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, -1, 0, 0, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1,
        };
        GLuint glnBuffer = 0;
        glGenVertexArrays(1, &s_glnVertexArray);
        glBindVertexArray(s_glnVertexArray);
        glGenBuffers(1, &glnBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, glnBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(afQuad), afQuad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // Each vertex is 5 floats, 20 bytes, with the texture coordinate at byte 12. Locations 0
        // and 1 must match the position and texture coordinate inputs of the vertex shader.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
    }

    const OffscreenTarget target(iWidth, iHeight);
    target.BindCleared(glm::vec4(0.0f));
    glBindVertexArray(s_glnVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    return target.ReadColor();
}

} // namespace QORV::Test
