/*
 * Pairs each face of a given cube texture with its own layer of a depth array, through one frame
 * buffer that is re-attached on every bind. BeginFace must come first for a face; a later BindFace
 * finds its colour and depth as drawing left them.
 */
#include "QORV_CubeStillLayer.h"

namespace QORV
{

CubeStillLayer::CubeStillLayer(GLuint glnCubeTextureID, int iFaceSize)
    : m_glnCubeTextureID(glnCubeTextureID),
      m_iFaceSize(iFaceSize)
{
    glGenTextures(1, &m_Target.glnDepthTextureID);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_Target.glnDepthTextureID);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    // Storage only: the depths are undefined until BeginFace clears them.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, iFaceSize, iFaceSize, 6, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glGenFramebuffers(1, &m_Target.glnFramebufferID);
}

void CubeStillLayer::BindFace(int iFace)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Target.glnFramebufferID);
    // The face targets are consecutive, from +x, -x to +z, -z: iFace 3 is -y.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + iFace,
                           m_glnCubeTextureID, 0);
    glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, m_Target.glnDepthTextureID, 0, iFace);
    glViewport(0, 0, m_iFaceSize, m_iFaceSize);
}

void CubeStillLayer::BeginFace(int iFace)
{
    BindFace(iFace);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace QORV
