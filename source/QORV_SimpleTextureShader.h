// Unlit colour texturing: each mesh shows its colour texture and nothing else. It
// draws the earth and moon, the sky box and the bloom chain's downsampling quad;
// where the sky box lies in depth is its caller's to set (the object manager draws it
// behind the scene).
// The scene's draws name the surface they show, which adds the air along the earth's
// limb and averages shrunk textures (shader/SimpleTexturing.frag); copies add nothing.
// Each surface is a program of its own, made at start-up from the same files.
#pragma once

#include "QORV_IShader.h"
#include "QORV_SwitchStates.h"

#include <glm/glm.hpp>

namespace QORV
{

class Skybox;
class TexturedModel;

class SimpleTextureShader : public IShader
{
public:
    static SimpleTextureShader* GetInstance();

    // What a draw shows, each a program of its own.
    enum class Surface
    {
        Plain,         // the texture as it is
        SkyWithAir,    // the air's glow over the earth's limb added
        Shrinkable,    // averaged over the pixel's footprint where the texture is shrunk
        GroundWithAir, // averaged as Shrinkable, and hazed towards the horizon
        Composite      // the finished image through the post-effects whose switches are on
    };
    static constexpr int kSurfaceCount = 5;
    // Where the air is seen from: the eye, and the ground's world-space centre and radius.
    struct AirView
    {
        glm::vec3 v3CameraPosition;
        glm::vec4 v4EarthSphere;
    };

    // Leaves back-face culling on.
    void Render(TexturedModel* pTexturedModel, glm::mat4 m4ViewProjectionMatrix, Surface eSurface = Surface::Plain,
                const AirView& air = AirView{glm::vec3(0.0f), glm::vec4(0.0f)});
    // Leaves culling and the depth state as the caller set them.
    void RenderSkybox(Skybox* pSkybox, glm::mat4 m4ViewProjectionMatrix, Surface eSurface = Surface::Plain,
                      const AirView& air = AirView{glm::vec3(0.0f), glm::vec4(0.0f)});
    // The image on the screen quad into the bound target's viewport, as it is (Plain)
    // or through the composite (Composite: each post-effect's uniform set from its
    // switch). Leaves back-face culling on.
    void RenderImage(TexturedModel* pScreenQuad, GLuint glnImageTextureID, Surface eSurface,
                     const SwitchStates& switches);

private:
    SimpleTextureShader();

    // A surface's program and where its uniforms are (-1 where it has none).
    struct SurfaceProgram
    {
        GLuint glnProgramID;
        GLint iModelViewProjectionMatrixLocation;
        GLint iColorTextureLocation;
        GLint iModelMatrixLocation;
        GLint iCameraPositionLocation;
        GLint iEarthSphereLocation;
    };

    // Uploads the matrices and what the surface needs into its program, which must be in use.
    static void SetUniforms(const SurfaceProgram& program, const glm::mat4& m4ViewProjectionMatrix,
                            const glm::mat4& m4ModelMatrix, const AirView& air);

    SurfaceProgram m_aSurfacePrograms[kSurfaceCount];
    GLint
        m_aiCompositeLocations[SwitchCount]; // in the composite's program; -1 for a switch that is not a post-effect's
};

} // namespace QORV
