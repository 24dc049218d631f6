// The benchmark's floor: every pass of a frame at the same size, into the same kind
// of target, drawing the same meshes, but with a pass-through shader pair. What the
// real frame costs above this is the cost of its shading.
#pragma once

#include "QORV_Camera.h"
#include "QORV_FramePass.h"
#include "QORV_RenderTarget.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV::Bench
{

class FloorRenderer
{
public:
    FloorRenderer();

    // The frame's passes, in the frame's order, each drawn as its row in the pass table
    // says, seen from the camera; flares only where the program's last frame drew them
    // (the sun was on screen).
    void RenderFrame(const Camera& camera, FramePassObserver* pObserver, bool bLensFlaresDrawn);

private:
    void Draw(FloorDraw eDraw, glm::mat4 m4ViewProjection, bool bLensFlares);
    void RenderCubeMap(glm::vec3 v3Center);
    void RenderShadowMap(glm::mat4 m4LightViewProjection);
    void RenderScene(glm::mat4 m4ViewProjection);
    void RenderVisor(glm::mat4 m4ViewProjection);
    void RenderBloom();
    // Only when the real frame drew its flares (the sun was on screen).
    void RenderLensFlares();
    void Present(bool bLensFlaresDrawn);
    void DrawSceneModels(glm::mat4 m4ViewProjection);
    void DrawQuad(GLuint glnSourceTextureID, glm::mat4 m4Placement);

    GLuint m_glnProgramID = 0;
    GLint m_iMatrixLocation = -1;
    // Targets of its own for the cube map and the shadow map, made as the program's
    // are, so that the program's kept passes are never drawn over.
    RenderTarget m_CubeTarget;
    RenderTarget m_ShadowTarget;
};

} // namespace QORV::Bench
