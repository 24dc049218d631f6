// Bloom's last step: the scene image and its blurred bright parts are combined at full
// size. The quad carries both inputs in its own texture tables, the scene in the colour
// table and the blur in the normal table, so the pass needs no extra arguments.
#pragma once

#include "QORV_IShader.h"

namespace QORV
{

class TexturedModel;

class BlendingShader : public IShader
{
public:
    static BlendingShader* GetInstance();

    // Draws the screen quad with its colour and normal textures; leaves back-face culling on.
    void Render(TexturedModel* pTexturedModel);

private:
    BlendingShader();

    GLint m_iColorTexture1Location;
    GLint m_iColorTexture2Location;
};

} // namespace QORV
