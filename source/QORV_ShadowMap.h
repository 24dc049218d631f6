// Shadow mapping: the shadow casters' depth, seen from the light, is rendered into an
// 8192 x 8192 depth texture. It is drawn again only when the light, its target or a
// caster has moved since the last drawing; otherwise the texture is kept as it is. The shadow matrix carries a
// world-space point into that texture (x, y as texture coordinates, z as depth in [0, 1]); the parallax shader compares
// depths itself, so no compare mode is set on the texture.
#pragma once

#include "QORV_FrameContext.h"
#include "QORV_KeptInputs.h"
#include "QORV_ObjectManager.h"
#include "QORV_RenderTarget.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV
{

class ShadowMap
{
public:
    static constexpr int Size = 8192;

    static ShadowMap* GetInstance();

    // A target like the map's: a Size x Size depth texture and no colour.
    static RenderTarget CreateTarget();

    // The light's eye sits a quarter of the way from the origin to the light.
    void UpdateMatrices(glm::vec3 v3LightPosition, glm::vec3 v3Target);
    // Draws the depth map when something it shows has changed, or when the frame's
    // reuse switch is off: then every frame, as if everything changed.
    void Render(const FrameContext& frame);
    // The map, its matrix and its generation as they stand: what the frame's record carries.
    ShadowProducts GetProducts() const;

    // Counts the changes of the depth map's contents, so that readers know when it changed.
    unsigned int GetGeneration() const { return m_DrawnInputs.GetGeneration(); }
    // How many times the depth map has been drawn (a kept map is not drawn).
    unsigned long GetDrawCount() const { return m_nDraws; }

    GLuint GetDepthTextureID() const { return m_Target.glnDepthTextureID; }
    glm::mat4 GetShadowMatrix() const { return m_m4ShadowMatrix; }
    glm::mat4 GetViewProjectionMatrix() const { return m_m4ViewProjectionMatrix; }

    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

private:
    ShadowMap();

    // What the depth map shows depends on these alone.
    struct Inputs
    {
        glm::mat4 m4LightViewProjection{1.0f};
        ObjectManager::LitModelMatrices am4CasterModels;
        bool operator==(const Inputs& other) const;
    };
    Inputs CurrentInputs() const;
    void Draw();

    RenderTarget m_Target;
    glm::mat4 m_m4ProjectionMatrix{1.0f};
    glm::mat4 m_m4ViewProjectionMatrix{1.0f};
    glm::mat4 m_m4BiasMatrix{1.0f};
    glm::mat4 m_m4ShadowMatrix{1.0f};
    unsigned long m_nDraws = 0;
    KeptInputs<Inputs> m_DrawnInputs;
};

} // namespace QORV
