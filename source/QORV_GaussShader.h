// Separable Gaussian blur: blurring along one axis per pass costs 2n texture reads per
// pixel instead of n squared. The horizontal and the vertical pass share this class and
// differ in their fragment file and in the step between taps, one texel of the
// quarter-size target's width or height, a build constant of the display settings.
#pragma once

#include "QORV_IShader.h"

namespace QORV
{

class TexturedModel;

class GaussShader : public IShader
{
public:
    // Draws the screen quad over the image; leaves back-face culling on.
    void Render(TexturedModel* pScreenQuad, GLuint glnImageTextureID);

protected:
    explicit GaussShader(float fPixelOffset);
    // Run by each pass's constructor once its program is loaded.
    void FindUniforms();

private:
    float m_fPixelOffset;
    GLint m_iColorTextureLocation;
    GLint m_iPixelOffsetLocation;
};

} // namespace QORV
