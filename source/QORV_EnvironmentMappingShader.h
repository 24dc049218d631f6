// Environment mapping: mirroring meshes look up the reflected view ray in a cube map
// that is rendered anew every frame. Only meshes flagged environment-mapped are drawn,
// so this shader and the parallax shader split every model between them. Without a
// cube map the visor is dark glass, a program of its own made from the same files.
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

    // The mirror (0) and the dark glass (1).
    static constexpr int kGlassCount = 2;

    // A program and where its uniforms are (-1 where it has none).
    struct GlassProgram
    {
        GLuint glnProgramID;
        GLint iModelViewProjectionMatrixLocation;
        GLint iModelViewMatrixLocation;
        GLint iModelMatrixLocation;
        GLint iNormalMatrixLocation;
        GLint iLightPositionLocation;
        GLint iTransformedLightPositionLocation;
        GLint iCameraPositionLocation;
        GLint iTransformedCameraPositionLocation;
        GLint iCubeMapLocation;
    };

    GlassProgram m_aGlassPrograms[kGlassCount];
};

} // namespace QORV
