// Shadow mapping: once per frame the shadow casters' depth, seen from the light, is
// rendered into an 8192 x 8192 depth texture. The shadow matrix carries a world-space
// point into that texture (x, y as texture coordinates, z as depth in [0, 1]); the
// parallax shader compares depths itself, so no compare mode is set on the texture.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV
{

class ShadowMap
{
public:
    static constexpr int Size = 8192;

    static ShadowMap* GetInstance();

    // The light's eye sits a quarter of the way from the origin to the light.
    void UpdateMatrices(glm::vec3 v3LightPosition, glm::vec3 v3Target);
    void Render();

    GLuint GetDepthTextureID() const { return m_glnDepthTextureID; }
    glm::mat4 GetShadowMatrix() const { return m_m4ShadowMatrix; }
    glm::mat4 GetViewProjectionMatrix() const { return m_m4ViewProjectionMatrix; }

    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

private:
    ShadowMap();

    GLuint m_glnDepthTextureID = 0;
    GLuint m_glnFramebufferID = 0;
    glm::mat4 m_m4ProjectionMatrix{1.0f};
    glm::mat4 m_m4ViewProjectionMatrix{1.0f};
    glm::mat4 m_m4BiasMatrix{1.0f};
    glm::mat4 m_m4ShadowMatrix{1.0f};
};

} // namespace QORV
