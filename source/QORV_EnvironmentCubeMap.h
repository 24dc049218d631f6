// Dynamic environment mapping: the lit scene as seen from the astronaut's reflection
// centre, one view per face of a 1024 x 1024 cube map, which the visor samples with
// its reflection vector. The faces share one depth buffer.
//
// Of a face, only the sky depends on the camera (the sky box follows it); the models
// in front of it change only with the light, the shadow map, a model's matrix or the
// shading switches. So the models are kept in a still layer, drawn again only when one
// of those changed, and a face is made of the sky with the still layer laid over it;
// when neither the sky nor the still layer changed, the faces are kept whole. While
// the mirroring mesh is off screen nobody sees the faces, and they are left as they
// are until it comes back; that frame brings them up to date before the visor is drawn.
#pragma once

#include "QORV_CubeStillLayer.h"
#include "QORV_ObjectManager.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV
{

class EnvironmentCubeMap
{
public:
    static constexpr int FaceSize = 1024;

    static EnvironmentCubeMap* GetInstance();

    // bSeen false: no mirroring mesh is on screen this frame, so with reuse on nothing
    // is drawn (the first frame draws anyway, to keep its order of first draws).
    void Render(glm::vec3 v3ReflectionCenter, bool bSeen = true);
    GLuint GetCubeMapTextureID() const { return m_glnCubeMapTextureID; }

    // Faces drawn so far, each drawing counted once: a whole face, a still-layer face
    // or the sky laid under one. Kept faces count nothing.
    unsigned long GetFaceDrawCount() const { return m_nFaceDraws; }

    // Off: every face is drawn whole every frame, as if everything changed.
    void SetReuseEnabled(bool bEnabled) { m_bReuseEnabled = bEnabled; }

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
        glm::mat4 am4Models[ObjectManager::LitModelCount];
        bool operator==(const StillInputs& other) const;
    };
    StillInputs CurrentStillInputs(glm::vec3 v3ReflectionCenter) const;

    void BindFace(int iFace);
    void RenderWholeFaces(glm::vec3 v3ReflectionCenter);
    void RenderStillLayer(glm::vec3 v3ReflectionCenter);
    void RenderSkyUnderStillLayer(glm::vec3 v3ReflectionCenter);

    GLuint m_glnCubeMapTextureID = 0;
    GLuint m_glnFramebufferID = 0;
    GLuint m_glnDepthRenderbufferID = 0;
    CubeStillLayer* m_pStillLayer = nullptr;
    bool m_bReuseEnabled = true;
    bool m_bRenderedBefore = false;
    bool m_bStillLayerDrawn = false;
    bool m_bFacesDrawn = false;
    StillInputs m_StillInputs;
    glm::mat4 m_m4SkyModelMatrix{1.0f};
    unsigned long m_nFaceDraws = 0;
};

} // namespace QORV
