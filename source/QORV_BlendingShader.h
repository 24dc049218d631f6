// Bloom's last step: the scene image and its blurred bright parts are combined at full
// size, both given by the caller, on the screen quad.
#pragma once

#include "QORV_IShader.h"

namespace QORV
{

class TexturedModel;

class BlendingShader : public IShader
{
public:
    static BlendingShader* GetInstance();

    // Draws the screen quad over the two images; leaves back-face culling on.
    void Render(TexturedModel* pScreenQuad, GLuint glnSceneTextureID, GLuint glnGlowTextureID);

private:
    BlendingShader();

    GLint m_iColorTexture1Location;
    GLint m_iColorTexture2Location;
};

} // namespace QORV
