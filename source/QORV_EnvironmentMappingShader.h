// Environment mapping: mirroring meshes look up the reflected view ray in a cube map
// that is rendered anew every frame. Only meshes flagged environment-mapped are drawn,
// so this shader and the parallax shader split every model between them.
#pragma once

#include "QORV_IShader.h"

#include <glm/glm.hpp>

namespace QORV
{

class IModel;

class EnvironmentMappingShader : public IShader
{
public:
    static EnvironmentMappingShader* GetInstance();

    // Cube map 0 (the environment map switched off, so none exists): a plain dark glass.
    void Render(IModel* pModel, GLuint glnCubeMapTextureID, glm::vec3 v3LightPosition, glm::vec3 v3CameraPosition,
                glm::mat4 m4ViewProjectionMatrix, glm::mat4 m4ViewMatrix);

private:
    EnvironmentMappingShader();

    GLint m_iModelViewProjectionMatrixLocation;
    GLint m_iModelViewMatrixLocation;
    GLint m_iModelMatrixLocation;
    GLint m_iNormalMatrixLocation;
    GLint m_iLightPositionLocation;
    GLint m_iTransformedLightPositionLocation;
    GLint m_iCameraPositionLocation;
    GLint m_iTransformedCameraPositionLocation;
    GLint m_iCubeMapLocation;
    GLint m_iEnvironmentMapOffLocation;
};

} // namespace QORV
