// Separable Gaussian blur, vertical half: blurring along one axis per pass costs 2n
// texture reads per pixel instead of n squared. The step is one texel of the
// quarter-size target's height, a build constant of the display settings.
#pragma once

#include "QORV_IShader.h"

namespace QORV
{

class TexturedModel;

class GaussShader2 : public IShader
{
public:
    static GaussShader2* GetInstance();

    // Draws the screen quad with its colour texture; leaves back-face culling on.
    void Render(TexturedModel* pTexturedModel);

private:
    GaussShader2();

    GLint m_iColorTextureLocation;
    GLint m_iPixelOffsetLocation;
};

} // namespace QORV
