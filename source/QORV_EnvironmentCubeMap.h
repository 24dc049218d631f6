// Dynamic environment mapping: the lit scene as seen from the astronaut's reflection
// centre, one view per face of a 1024 x 1024 cube map, which the visor samples with
// its reflection vector.
//
// Of a face, only the sky depends on the camera (the sky box follows it); the models
// in front of it change only with the light, the shadow map, a model's matrix or the
// shading switches. So the models are kept in the faces as a still layer, drawn again
// only when one of those changed, and the sky alone is drawn again behind them; when
// neither the sky nor the still layer changed, the faces are kept whole. While
// the mirroring mesh is off screen nobody sees the faces, and they are left as they
// are until it comes back; that frame brings them up to date before the visor is drawn.
#pragma once

#include "QORV_CubeStillLayer.h"
#include "QORV_FrameContext.h"
#include "QORV_KeptInputs.h"
#include "QORV_ObjectManager.h"
#include "QORV_RenderTarget.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV
{

class EnvironmentCubeMap
{
public:
    static constexpr int FaceSize = 1024;

    static EnvironmentCubeMap* GetInstance();

    // A cube texture of six FaceSize faces: +X white, the others mid grey, until they
    // are drawn.
    static GLuint CreateCubeTexture();
    // A target to draw such a cube whole: the cube texture and a frame buffer with a
    // depth render buffer the faces share; a face is attached when it is drawn.
    static RenderTarget CreateTarget();

    // How face iFace (GL_TEXTURE_CUBE_MAP_POSITIVE_X + iFace) sees the scene from v3Center.
    static glm::mat4 FaceViewMatrix(glm::vec3 v3Center, int iFace);
    static glm::mat4 FaceProjectionMatrix();
    static FrameView FaceView(glm::vec3 v3Center, int iFace);

    // The faces as the frame's record shades them (its light, shadow map and switches).
    // bSeen false: no mirroring mesh is on screen this frame, so with reuse on nothing
    // is drawn (the first frame draws anyway, to keep its order of first draws). With
    // the reuse switch off, every face is drawn whole, as if everything changed.
    void Render(const FrameContext& frame, glm::vec3 v3ReflectionCenter, bool bSeen = true);
    GLuint GetCubeMapTextureID() const { return m_glnCubeTextureID; }

    // Faces drawn so far, each drawing counted once: a whole face, a still-layer face
    // or the sky laid behind one. Kept faces count nothing.
    unsigned long GetFaceDrawCount() const { return m_nFaceDraws; }

    EnvironmentCubeMap(const EnvironmentCubeMap&) = delete;
    EnvironmentCubeMap& operator=(const EnvironmentCubeMap&) = delete;

private:
    EnvironmentCubeMap();

    // What the still layer shows depends on these alone.
    struct StillInputs
    {
        glm::vec3 v3Center{0.0f};
        glm::vec3 v3Light{0.0f};
        unsigned int nShadowGeneration = 0;
        // The switches that change how the models are shaded.
        bool bShadows = true;
        bool bParallax = true;
        bool bAtmosphere = true;
        ObjectManager::LitModelMatrices am4Models;
        bool operator==(const StillInputs& other) const;
    };
    static StillInputs CurrentStillInputs(const FrameContext& frame, glm::vec3 v3ReflectionCenter);

    // What the faces show depends on these alone: the still layer's inputs and the sky.
    struct FaceInputs
    {
        StillInputs still;
        glm::mat4 m4SkyModel{1.0f};
        bool operator==(const FaceInputs& other) const;
    };

    void RenderWholeFaces(const FrameContext& frame, glm::vec3 v3ReflectionCenter, const StillInputs& still);
    void RenderStillLayer(const FrameContext& frame, glm::vec3 v3ReflectionCenter);
    void RenderSkyBehindStillLayer(const FrameContext& frame, glm::vec3 v3ReflectionCenter);

    GLuint m_glnCubeTextureID = 0;
    CubeStillLayer* m_pStillLayer = nullptr;
    // What the still layer and the faces were last drawn from.
    KeptInputs<StillInputs> m_StillLayerInputs;
    KeptInputs<FaceInputs> m_FaceInputs;
    unsigned long m_nFaceDraws = 0;
};

} // namespace QORV
