/*
 * Gives tests a frame buffer whose colour and depth they can draw into and read back. The
 * constructor and the read functions put the caller's bindings back, while Bind, BindCleared and
 * BindDepthOnlyFramebuffer leave theirs in place for the draws that follow. An OffscreenTarget
 * owns its two textures and its frame buffer, so the GL context must be current when it is made
 * and when it is destroyed.
 */
#include "OffscreenTarget.h"

#include <gtest/gtest.h>

namespace QORV::Test
{

namespace
{

GLuint MakeTexture(GLint iInternalFormat, GLenum eFormat, GLenum eType, int iWidth, int iHeight)
{
    GLuint glnTextureID = 0;
    glGenTextures(1, &glnTextureID);
    glBindTexture(GL_TEXTURE_2D, glnTextureID);
    // GL's default minifying filter wants mipmaps, and with level 0 alone the texture would be
    // incomplete for sampling. The new texture stays bound; the caller restores the old one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, iInternalFormat, iWidth, iHeight, 0, eFormat, eType, nullptr);
    return glnTextureID;
}

// Binds a frame buffer for reading and puts the previous one back when it goes.
class ReadBinding
{
public:
    explicit ReadBinding(GLuint glnFramebufferID)
    {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_iPrevious);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, glnFramebufferID);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
    ~ReadBinding() { glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_iPrevious)); }

private:
    GLint m_iPrevious = 0;
};

} // namespace

OffscreenTarget::OffscreenTarget(int iWidth, int iHeight) : m_iWidth(iWidth), m_iHeight(iHeight)
{
    // MakeTexture and the GL_FRAMEBUFFER bind below overwrite these. Draw and read are saved apart
    // because the caller may have two different frame buffers bound.
    GLint iTexture = 0, iDrawFramebuffer = 0, iReadFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &iTexture);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &iDrawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &iReadFramebuffer);

    m_glnColorTextureID = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, iWidth, iHeight);
    m_glnDepthTextureID = MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT, iWidth, iHeight);
    glGenFramebuffers(1, &m_glnFramebufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, m_glnFramebufferID);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_glnColorTextureID, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_glnDepthTextureID, 0);
    // gtest's ASSERT macros cannot be used in a constructor; with EXPECT the bindings below are
    // restored even after a failure.
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(iTexture));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(iDrawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(iReadFramebuffer));
}

OffscreenTarget::~OffscreenTarget()
{
    // Deleting a bound frame buffer binds the window's.
    glDeleteFramebuffers(1, &m_glnFramebufferID);
    glDeleteTextures(1, &m_glnColorTextureID);
    glDeleteTextures(1, &m_glnDepthTextureID);
}

void OffscreenTarget::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_glnFramebufferID);
    glViewport(0, 0, m_iWidth, m_iHeight);
}

void OffscreenTarget::BindCleared(const glm::vec4& v4Color) const
{
    Bind();
    GLfloat afPrevious[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, afPrevious);
    glClearColor(v4Color.r, v4Color.g, v4Color.b, v4Color.a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear depth is not put back: it stays at 1.0, which is also GL's default.
    glClearColor(afPrevious[0], afPrevious[1], afPrevious[2], afPrevious[3]);
}

Image OffscreenTarget::ReadColor() const
{
    // The guard must outlive the read; its destructor runs after the returned image is built.
    ReadBinding binding(m_glnFramebufferID);
    return ReadPixels(0, 0, m_iWidth, m_iHeight);
}

std::vector<float> OffscreenTarget::ReadDepth() const
{
    ReadBinding binding(m_glnFramebufferID);
    // Pixel (x, y) is at y * width + x: with a width of 4, pixel (1, 2) is element 9.
    std::vector<float> vDepth(static_cast<size_t>(m_iWidth) * m_iHeight);
    glReadPixels(0, 0, m_iWidth, m_iHeight, GL_DEPTH_COMPONENT, GL_FLOAT, vDepth.data());
    return vDepth;
}

GLuint BindDepthOnlyFramebuffer(GLuint glnDepthTextureID)
{
    GLuint glnFramebufferID = 0;
    glGenFramebuffers(1, &glnFramebufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, glnFramebufferID);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, glnDepthTextureID, 0);
    // The default draw and read buffers name a colour attachment, and there is none here; older GL
    // versions call that incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    return glnFramebufferID;
}

} // namespace QORV::Test
