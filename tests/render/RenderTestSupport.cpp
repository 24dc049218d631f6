/*
 * Launches the program's scene in a test GL context, supplies a fixed camera, and converts between
 * world points and window positions so that depths read back from a texture or frame can be
 * checked against the scene.
 */
#include "RenderTestSupport.h"

#include "GLTestWindow.h"
#include "OffscreenTarget.h"
#include "QORV_Scene.h"
#include "QORV_Startup.h"

#include <glm/gtc/matrix_transform.hpp>

namespace QORV::Test
{

void LoadScene()
{
    EnsureGLContext();
    LaunchSettings settings;
    settings.eUpTo = LaunchStage::World;
    Startup::Launch(nullptr, settings);
}

CameraPose FlightCameraStart()
{
    CameraPose pose;
    pose.v3Eye = glm::vec3(0.0f, 1.0f, 3.0f);
    pose.m4View = glm::lookAt(pose.v3Eye, pose.v3Eye + glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    pose.m4ViewProjection = glm::perspective(glm::radians(Scene::kFieldOfView), 1.6f, Scene::kFlightNear, Scene::kFar) *
                            pose.m4View;
    return pose;
}

glm::vec3 ProjectToWindow(const glm::mat4& m4ViewProjection, glm::vec3 v3World, int iWidth, int iHeight)
{
    const glm::vec4 v4Clip = m4ViewProjection * glm::vec4(v3World, 1.0f);
    // Needs a clip w other than zero, so not a point in the eye's own plane. NDC (0, 0, 0) in a
    // 1600 x 1000 viewport gives (800, 500, 0.5).
    const glm::vec3 v3Ndc = glm::vec3(v4Clip) / v4Clip.w;
    return glm::vec3((v3Ndc.x * 0.5f + 0.5f) * iWidth, (v3Ndc.y * 0.5f + 0.5f) * iHeight, v3Ndc.z * 0.5f + 0.5f);
}

glm::vec3 UnprojectFromWindow(const glm::mat4& m4ViewProjection, glm::vec3 v3Window, int iWidth, int iHeight)
{
    const glm::vec4 v4Ndc(v3Window.x / iWidth * 2.0f - 1.0f, v3Window.y / iHeight * 2.0f - 1.0f,
                          v3Window.z * 2.0f - 1.0f, 1.0f);
    // The original clip w is unknown, so w starts at 1; the divide below removes the resulting
    // scale.
    const glm::vec4 v4World = glm::inverse(m4ViewProjection) * v4Ndc;
    return glm::vec3(v4World) / v4World.w;
}

std::vector<float> ReadDepthTexture(GLuint glnDepthTextureID, int iX, int iY, int iWidth, int iHeight)
{
    const GLuint glnFramebufferID = BindDepthOnlyFramebuffer(glnDepthTextureID);
    // -1 lies outside the 0 to 1 depth range, so texels left unwritten stand out.
    std::vector<float> vDepth(static_cast<size_t>(iWidth) * iHeight, -1.0f);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(iX, iY, iWidth, iHeight, GL_DEPTH_COMPONENT, GL_FLOAT, vDepth.data());
    // Leaves the default framebuffer bound, whatever the caller had bound before.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &glnFramebufferID);
    return vDepth;
}

} // namespace QORV::Test
