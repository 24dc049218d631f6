// Parallax mapping with shadows: each mesh's bump map shifts its texture lookups
// along the view ray, and the shadow map decides which fragments the light reaches.
// Environment-mapped meshes are skipped here; the environment mapping shader draws them.
// Each set of techniques switched off is a program of its own, made at start-up from
// the same files.
#pragma once

#include "QORV_IShader.h"

#include <glm/glm.hpp>

namespace QORV
{

class TexturedModel;
class ViewFrustum;

// The two techniques of this shader that a live switch turns off each.
struct ParallaxTechniques
{
    bool bShadows = true;
    bool bParallax = true;
};

// The order a model's meshes are drawn in. Both show the same pixels, since no two
// meshes share depth in any pixel; nearest first shades each visible point about once.
enum class MeshOrder
{
    File,
    NearestFirst,
};

class ParallaxMappingShader : public IShader
{
public:
    static ParallaxMappingShader* GetInstance();

    // Positions are in world space; the shadow matrix takes a world point into the shadow map.
    // With pCulling, meshes that cannot reach its frustum are left out: they would give
    // no pixel.
    void Render(TexturedModel* pTexturedModel, GLuint glnShadowMapTextureID, glm::vec3 v3LightPosition,
                glm::vec3 v3CameraPosition, glm::mat4 m4ShadowMatrix, glm::mat4 m4ViewProjectionMatrix,
                glm::mat4 m4ViewMatrix, ParallaxTechniques techniques = ParallaxTechniques(),
                MeshOrder eOrder = MeshOrder::NearestFirst, const ViewFrustum* pCulling = nullptr);

private:
    ParallaxMappingShader();

    // One program per set of techniques: shadows off adds 1, parallax off 2.
    static constexpr int kTechniqueCount = 4;
    static int TechniquesIndex(ParallaxTechniques techniques);

    // A program and where its uniforms are (-1 where it has none).
    struct TechniquesProgram
    {
        GLuint glnProgramID;
        GLint iModelViewProjectionMatrixLocation;
        GLint iModelViewMatrixLocation;
        GLint iShadowMatrixLocation;
        GLint iViewMatrixLocation;
        GLint iNormalMatrixLocation;
        GLint iLightPositionLocation;
        GLint iCameraPositionLocation;
        GLint iShadowMapLocation;
        GLint iColorTextureLocation;
        GLint iSpecularTextureLocation;
        GLint iNormalMapLocation;
        GLint iBumpMapLocation;
    };

    TechniquesProgram m_aTechniquesPrograms[kTechniqueCount];
    // How the shadow map is read: depth comparisons with linear filtering.
    GLuint m_glnShadowSamplerID;
};

} // namespace QORV
