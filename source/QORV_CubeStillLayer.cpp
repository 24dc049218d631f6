#include "QORV_CubeStillLayer.h"

namespace QORV
{

namespace
{
GLuint CreateFaceArray(GLenum eInternalFormat, GLenum eFormat, GLenum eType, int iFaceSize)
{
    GLuint glnTextureID = 0;
    glGenTextures(1, &glnTextureID);
    glBindTexture(GL_TEXTURE_2D_ARRAY, glnTextureID);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, eInternalFormat, iFaceSize, iFaceSize, 6, 0, eFormat, eType, nullptr);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return glnTextureID;
}
} // namespace

CubeStillLayer::CubeStillLayer(int iFaceSize) : m_iFaceSize(iFaceSize)
{
    m_Target.glnTextureID = CreateFaceArray(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, iFaceSize);
    m_Target.glnDepthTextureID = CreateFaceArray(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                                                 iFaceSize);
    glGenFramebuffers(1, &m_Target.glnFramebufferID);
}

void CubeStillLayer::AttachFace(int iFace)
{
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_Target.glnTextureID, 0, iFace);
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, m_Target.glnDepthTextureID, 0, iFace);
}

void CubeStillLayer::BeginFace(int iFace)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Target.glnFramebufferID);
    AttachFace(iFace);
    glViewport(0, 0, m_iFaceSize, m_iFaceSize);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
    // Every fragment that passes the depth test marks its texel as covered.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
}

void CubeStillLayer::EndFace()
{
    glDisable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
}

void CubeStillLayer::BeginUncovered(int iFace, GLuint glnDrawFramebufferID)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Target.glnFramebufferID);
    AttachFace(iFace);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, glnDrawFramebufferID);
    glBlitFramebuffer(0, 0, m_iFaceSize, m_iFaceSize, 0, 0, m_iFaceSize, m_iFaceSize,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, glnDrawFramebufferID);
    // An uncovered texel kept the depth of the clear, as if nothing had been drawn.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
}

void CubeStillLayer::EndUncovered()
{
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
}

} // namespace QORV
