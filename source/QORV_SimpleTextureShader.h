// Unlit colour texturing: each mesh shows its colour texture and nothing else. It
// draws the earth and moon, the sky box and the bloom chain's downsampling quad;
// the sky box is drawn first and its depth cleared, so it always lies behind the scene.
#pragma once

#include "QORV_IShader.h"

#include <glm/glm.hpp>

namespace QORV
{

class Skybox;
class TexturedModel;

class SimpleTextureShader : public IShader
{
public:
    static SimpleTextureShader* GetInstance();

    // Leaves back-face culling on.
    void Render(TexturedModel* pTexturedModel, glm::mat4 m4ViewProjectionMatrix);
    // Leaves culling as the caller set it, and clears the bound frame buffer's depth.
    void RenderSkybox(Skybox* pSkybox, glm::mat4 m4ViewProjectionMatrix);

private:
    SimpleTextureShader();

    GLint m_iModelViewProjectionMatrixLocation;
    GLint m_iColorTextureLocation;
};

} // namespace QORV
