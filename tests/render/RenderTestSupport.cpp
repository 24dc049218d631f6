#include "RenderTestSupport.h"

#include "GLTestWindow.h"
#include "QORV_Startup.h"

#include <glm/gtc/matrix_transform.hpp>

namespace QORV::Test
{

void LoadScene()
{
    EnsureGLContext();
    Startup::LoadWorld();
}

TestFramebuffer::TestFramebuffer(int iWidth, int iHeight) : m_iWidth(iWidth), m_iHeight(iHeight)
{
    glGenTextures(1, &m_glnColorTextureID);
    glBindTexture(GL_TEXTURE_2D, m_glnColorTextureID);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iWidth, iHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    glGenTextures(1, &m_glnDepthTextureID);
    glBindTexture(GL_TEXTURE_2D, m_glnDepthTextureID);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, iWidth, iHeight, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &m_glnFramebufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, m_glnFramebufferID);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_glnColorTextureID, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_glnDepthTextureID, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void TestFramebuffer::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_glnFramebufferID);
    glViewport(0, 0, m_iWidth, m_iHeight);
}

Image TestFramebuffer::ReadColor() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_glnFramebufferID);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    Image image = ReadPixels(0, 0, m_iWidth, m_iHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

std::vector<float> TestFramebuffer::ReadDepth() const
{
    std::vector<float> vDepth(static_cast<size_t>(m_iWidth) * m_iHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, m_glnFramebufferID);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_iWidth, m_iHeight, GL_DEPTH_COMPONENT, GL_FLOAT, vDepth.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return vDepth;
}

CameraPose FlightCameraStart()
{
    CameraPose pose;
    pose.v3Eye = glm::vec3(0.0f, 1.0f, 3.0f);
    pose.m4View = glm::lookAt(pose.v3Eye, pose.v3Eye + glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    pose.m4ViewProjection = glm::perspective(glm::radians(45.0f), 1.6f, 0.1f, 1000.0f) * pose.m4View;
    return pose;
}

glm::vec3 ProjectToWindow(const glm::mat4& m4ViewProjection, glm::vec3 v3World, int iWidth, int iHeight)
{
    const glm::vec4 v4Clip = m4ViewProjection * glm::vec4(v3World, 1.0f);
    const glm::vec3 v3Ndc = glm::vec3(v4Clip) / v4Clip.w;
    return glm::vec3((v3Ndc.x * 0.5f + 0.5f) * iWidth, (v3Ndc.y * 0.5f + 0.5f) * iHeight, v3Ndc.z * 0.5f + 0.5f);
}

glm::vec3 UnprojectFromWindow(const glm::mat4& m4ViewProjection, glm::vec3 v3Window, int iWidth, int iHeight)
{
    const glm::vec4 v4Ndc(v3Window.x / iWidth * 2.0f - 1.0f, v3Window.y / iHeight * 2.0f - 1.0f,
                          v3Window.z * 2.0f - 1.0f, 1.0f);
    const glm::vec4 v4World = glm::inverse(m4ViewProjection) * v4Ndc;
    return glm::vec3(v4World) / v4World.w;
}

std::vector<float> ReadDepthTexture(GLuint glnDepthTextureID, int iX, int iY, int iWidth, int iHeight)
{
    GLuint glnFramebufferID = 0;
    glGenFramebuffers(1, &glnFramebufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, glnFramebufferID);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, glnDepthTextureID, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    std::vector<float> vDepth(static_cast<size_t>(iWidth) * iHeight, -1.0f);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(iX, iY, iWidth, iHeight, GL_DEPTH_COMPONENT, GL_FLOAT, vDepth.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &glnFramebufferID);
    return vDepth;
}

} // namespace QORV::Test
