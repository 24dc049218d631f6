#include "QORV_EnvironmentCubeMap.h"

#include "QORV_DisplaySettings.h"
#include "QORV_ObjectManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <vector>

namespace QORV
{

namespace
{
// The OpenGL cube-map face orientation: face i is GL_TEXTURE_CUBE_MAP_POSITIVE_X + i.
struct CubeFace
{
    glm::vec3 v3Direction;
    glm::vec3 v3Up;
};

const CubeFace kFaces[6] = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},  {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},   {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}},  {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
};
} // namespace

EnvironmentCubeMap* EnvironmentCubeMap::GetInstance()
{
    static EnvironmentCubeMap* s_pInstance = new EnvironmentCubeMap();
    return s_pInstance;
}

EnvironmentCubeMap::EnvironmentCubeMap()
{
    glGenTextures(1, &m_glnCubeMapTextureID);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_glnCubeMapTextureID);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // Until the first render face +X is white and the others mid grey.
    const size_t nBytes = static_cast<size_t>(FaceSize) * FaceSize * 4;
    const std::vector<GLubyte> vWhite(nBytes, 255);
    const std::vector<GLubyte> vGrey(nBytes, 128);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int i = 0; i < 6; ++i)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA, FaceSize, FaceSize, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, i == 0 ? vWhite.data() : vGrey.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    glGenFramebuffers(1, &m_glnFramebufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, m_glnFramebufferID);
    glGenRenderbuffers(1, &m_glnDepthRenderbufferID);
    glBindRenderbuffer(GL_RENDERBUFFER, m_glnDepthRenderbufferID);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, FaceSize, FaceSize);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_glnDepthRenderbufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void EnvironmentCubeMap::Render(glm::vec3 v3ReflectionCenter)
{
    // A 90-degree square frustum per face; the near plane is tiny because the
    // centre sits right on the visor, inside the helmet.
    const glm::mat4 m4Projection = glm::perspective(glm::radians(90.0f), 1.0f, 0.001f, 100.0f);

    glViewport(0, 0, FaceSize, FaceSize);
    glBindFramebuffer(GL_FRAMEBUFFER, m_glnFramebufferID);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_glnDepthRenderbufferID);

    ObjectManager* pObjectManager = ObjectManager::GetInstance();
    for (int i = 0; i < 6; ++i)
    {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + i,
                               m_glnCubeMapTextureID, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const glm::mat4 m4View =
            glm::lookAt(v3ReflectionCenter, v3ReflectionCenter + kFaces[i].v3Direction, kFaces[i].v3Up);
        pObjectManager->RenderScene(v3ReflectionCenter, m4Projection * m4View, m4View);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
}

} // namespace QORV
