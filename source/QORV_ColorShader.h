// One flat colour per model, no texture: the cheapest program there is, used for the
// shadow casters' depth pass, where only depth counts. Every mesh is drawn, mirroring
// ones included, so that they cast shadows too.
#pragma once

#include "QORV_IShader.h"

#include <glm/glm.hpp>

namespace QORV
{

class IModel;

class ColorShader : public IShader
{
public:
    static ColorShader* GetInstance();

    void Render(IModel* pModel, glm::mat4 m4ViewProjectionMatrix);

private:
    ColorShader();

    GLint m_iModelViewProjectionMatrixLocation;
    GLint m_iColorLocation;
};

} // namespace QORV
