// The benchmark's floor: every pass of a frame at the same size, into the same kind
// of target, drawing the same meshes, but with a pass-through shader pair. What the
// real frame costs above this is the cost of its shading.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV::Bench
{

class FloorRenderer
{
public:
    FloorRenderer();

    void RenderCubeMap(glm::vec3 v3Center);
    void RenderShadowMap(glm::mat4 m4LightViewProjection);
    void RenderScene(glm::mat4 m4ViewProjection);
    void RenderBloom();
    // Only when the real frame drew its flares (the sun was on screen).
    void RenderLensFlares();
    void Present(bool bLensFlaresDrawn);

private:
    void DrawSceneModels(glm::mat4 m4ViewProjection);
    void DrawQuad(GLuint glnSourceTextureID, glm::mat4 m4Placement);

    GLuint m_glnProgramID = 0;
    GLint m_iMatrixLocation = -1;
    GLuint m_glnCubeFramebufferID = 0;
    GLuint m_glnCubeDepthRenderbufferID = 0;
    GLuint m_glnShadowFramebufferID = 0;
    GLuint m_aglnQuarterFramebufferIDs[4] = {};
    GLuint m_aglnQuarterTextureIDs[4] = {};
    GLuint m_aglnQuarterRenderbufferIDs[4] = {};
};

} // namespace QORV::Bench
