// Bright pass: the first step of bloom keeps only the bright parts of the scene image,
// drawn into a quarter-size target so that the blur after it is cheap. The threshold
// lives in the GLSL file; this class only feeds the quad's colour texture.
#pragma once

#include "QORV_IShader.h"

namespace QORV
{

class TexturedModel;

class BrightPassShader : public IShader
{
public:
    static BrightPassShader* GetInstance();

    // Draws the screen quad with its colour texture; leaves back-face culling on.
    void Render(TexturedModel* pTexturedModel);

private:
    BrightPassShader();

    GLint m_iColorTextureLocation;
};

} // namespace QORV
