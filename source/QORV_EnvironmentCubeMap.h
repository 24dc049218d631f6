// Dynamic environment mapping: every frame the lit scene is rendered six times, once
// per face of a 1024 x 1024 cube map, from the astronaut's reflection centre. The
// visor then samples it with its reflection vector. The faces share one depth buffer.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV
{

class EnvironmentCubeMap
{
public:
    static constexpr int FaceSize = 1024;

    static EnvironmentCubeMap* GetInstance();

    void Render(glm::vec3 v3ReflectionCenter);
    GLuint GetCubeMapTextureID() const { return m_glnCubeMapTextureID; }

    EnvironmentCubeMap(const EnvironmentCubeMap&) = delete;
    EnvironmentCubeMap& operator=(const EnvironmentCubeMap&) = delete;

private:
    EnvironmentCubeMap();

    GLuint m_glnCubeMapTextureID = 0;
    GLuint m_glnFramebufferID = 0;
    GLuint m_glnDepthRenderbufferID = 0;
};

} // namespace QORV
