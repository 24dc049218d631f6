#include "QORV_ShadowMap.h"

#include "QORV_DisplaySettings.h"
#include "QORV_LogChannel.h"
#include "QORV_ObjectManager.h"

#include <glm/gtc/matrix_transform.hpp>

namespace QORV
{

namespace
{
LogChannel s_OpenGLLog("OPENGL");
}

ShadowMap* ShadowMap::GetInstance()
{
    static ShadowMap* s_pInstance = new ShadowMap();
    return s_pInstance;
}

RenderTarget ShadowMap::CreateTarget()
{
    RenderTarget target;
    glGenTextures(1, &target.glnDepthTextureID);
    glBindTexture(GL_TEXTURE_2D, target.glnDepthTextureID);
    // Read texel by texel (texelFetch); WebGL cannot filter a depth texture at all.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // GL_CLAMP is not part of the core profile; clamping to the edge is its core form.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // No data is given: the type is the one WebGL accepts for 24-bit depth too.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, Size, Size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &target.glnFramebufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, target.glnFramebufferID);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.glnDepthTextureID, 0);
    // glDrawBuffers, since WebGL has no glDrawBuffer.
    const GLenum eNoColour = GL_NONE;
    glDrawBuffers(1, &eNoColour);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        s_OpenGLLog.Write(LogChannel::ERROR, "Framebuffer of the Shadow Map is not completed");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target;
}

ShadowMap::ShadowMap()
{
    // A 90-degree frustum from 0.1 to 100 holds every caster near the origin.
    m_m4ProjectionMatrix = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
    // Clip space [-1, 1] to texture coordinates and depth in [0, 1].
    m_m4BiasMatrix = glm::mat4(glm::vec4(0.5f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 0.5f, 0.0f, 0.0f),
                               glm::vec4(0.0f, 0.0f, 0.5f, 0.0f), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));

    m_Target = CreateTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Target.glnFramebufferID);
    // The first frame's cube map samples the map before it is first drawn: let it
    // read "nothing casts a shadow" rather than whatever the memory held.
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMap::UpdateMatrices(glm::vec3 v3LightPosition, glm::vec3 v3Target)
{
    const glm::vec3 v3Eye = 0.25f * v3LightPosition;
    const glm::mat4 m4View = glm::lookAt(v3Eye, v3Target, glm::vec3(0.0f, 1.0f, 0.0f));
    m_m4ViewProjectionMatrix = m_m4ProjectionMatrix * m4View;
    m_m4ShadowMatrix = m_m4BiasMatrix * m_m4ViewProjectionMatrix;
}

bool ShadowMap::Inputs::operator==(const Inputs& other) const
{
    return am4CasterModels == other.am4CasterModels && m4LightViewProjection == other.m4LightViewProjection;
}

ShadowMap::Inputs ShadowMap::CurrentInputs() const
{
    Inputs inputs;
    inputs.m4LightViewProjection = m_m4ViewProjectionMatrix;
    inputs.am4CasterModels = ObjectManager::GetInstance()->GetLitModelMatrices();
    return inputs;
}

ShadowProducts ShadowMap::GetProducts() const
{
    ShadowProducts products;
    products.glnDepthTextureID = m_Target.glnDepthTextureID;
    products.m4ShadowMatrix = m_m4ShadowMatrix;
    products.nGeneration = m_DrawnInputs.GetGeneration();
    return products;
}

void ShadowMap::Render(const FrameContext& frame)
{
    // Drawn again from the same inputs, the map comes out the same: only a change of
    // input makes a new generation.
    const Inputs inputs = CurrentInputs();
    const bool bChanged = m_DrawnInputs.HasChanged(inputs);
    if (bChanged || !frame.switches.IsOn(Switch::Reuse))
        Draw();
    m_DrawnInputs.Keep(inputs);

    // The window's state after the pass is the same whether the map was drawn or kept.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::Draw()
{
    glViewport(0, 0, Size, Size);
    // Only the faces turned away from the light reach the depth map, which keeps
    // the lit surfaces free of self-shadowing.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Target.glnFramebufferID);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);

    ObjectManager::GetInstance()->RenderShadowCasters(m_m4ViewProjectionMatrix);

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    ++m_nDraws;
}

} // namespace QORV
