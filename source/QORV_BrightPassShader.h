// Bright pass: the first step of bloom keeps only the bright parts of the scene image,
// drawn into a quarter-size target so that the blur after it is cheap. The threshold
// lives in the GLSL file; this class only feeds the image it is given.
#pragma once

#include "QORV_IShader.h"

namespace QORV
{

class TexturedModel;

class BrightPassShader : public IShader
{
public:
    static BrightPassShader* GetInstance();

    // Draws the screen quad over the image; leaves back-face culling on.
    void Render(TexturedModel* pScreenQuad, GLuint glnImageTextureID);

private:
    BrightPassShader();

    GLint m_iColorTextureLocation;
};

} // namespace QORV
