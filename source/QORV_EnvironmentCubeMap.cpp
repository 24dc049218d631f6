#include "QORV_EnvironmentCubeMap.h"

#include "QORV_DisplaySettings.h"
#include "QORV_ObjectManager.h"
#include "QORV_ShadowMap.h"
#include "QORV_Switches.h"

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
    {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},  {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}}, {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
};

// A 90-degree square frustum per face; the near plane is tiny because the centre
// sits right on the visor, inside the helmet.
const glm::mat4 kFaceProjection = glm::perspective(glm::radians(90.0f), 1.0f, 0.001f, 100.0f);
} // namespace

glm::mat4 EnvironmentCubeMap::FaceViewMatrix(glm::vec3 v3Center, int iFace)
{
    return glm::lookAt(v3Center, v3Center + kFaces[iFace].v3Direction, kFaces[iFace].v3Up);
}

glm::mat4 EnvironmentCubeMap::FaceProjectionMatrix()
{
    return kFaceProjection;
}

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
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA, FaceSize, FaceSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     i == 0 ? vWhite.data() : vGrey.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    glGenFramebuffers(1, &m_glnFramebufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, m_glnFramebufferID);
    glGenRenderbuffers(1, &m_glnDepthRenderbufferID);
    glBindRenderbuffer(GL_RENDERBUFFER, m_glnDepthRenderbufferID);
    // With stencil, so that a kept face's coverage can be copied in with it.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, FaceSize, FaceSize);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_glnDepthRenderbufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    m_pStillLayer = new CubeStillLayer(FaceSize);
}

bool EnvironmentCubeMap::StillInputs::operator==(const StillInputs& other) const
{
    return am4Models == other.am4Models && v3Center == other.v3Center && v3Light == other.v3Light &&
           nShadowGeneration == other.nShadowGeneration && bShadows == other.bShadows && bParallax == other.bParallax &&
           bAtmosphere == other.bAtmosphere;
}

EnvironmentCubeMap::StillInputs EnvironmentCubeMap::CurrentStillInputs(glm::vec3 v3ReflectionCenter) const
{
    ObjectManager* pObjectManager = ObjectManager::GetInstance();
    StillInputs inputs;
    inputs.v3Center = v3ReflectionCenter;
    inputs.v3Light = pObjectManager->GetLight1()->GetPosition();
    inputs.nShadowGeneration = ShadowMap::GetInstance()->GetGeneration();
    const Switches* pSwitches = Switches::GetInstance();
    inputs.bShadows = pSwitches->IsOn(Switch::Shadows);
    inputs.bParallax = pSwitches->IsOn(Switch::Parallax);
    inputs.bAtmosphere = pSwitches->IsOn(Switch::Atmosphere);
    inputs.am4Models = pObjectManager->GetLitModelMatrices();
    return inputs;
}

bool EnvironmentCubeMap::FaceInputs::operator==(const FaceInputs& other) const
{
    return still == other.still && m4SkyModel == other.m4SkyModel;
}

void EnvironmentCubeMap::Render(glm::vec3 v3ReflectionCenter, bool bSeen)
{
    const bool bReuse = Switches::GetInstance()->IsOn(Switch::Reuse);
    // Left as they are, the faces keep what they were drawn from, so the next frame
    // that sees them compares its inputs with those and redraws what changed.
    if (!bSeen && bReuse && m_oFaceInputs)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
        return;
    }
    const FaceInputs faceInputs{CurrentStillInputs(v3ReflectionCenter),
                                ObjectManager::GetInstance()->GetSkybox()->GetModelMatrix()};
    // The first frame draws its faces whole: its still layer would be outdated by the
    // shadow map the same frame draws next, and the scene's first draws (and first
    // checks) come in the order of a whole face. The whole faces are what sky and
    // still layer would give for these inputs, so a kept still layer of the same
    // inputs stays good.
    if (!bReuse || !m_oFaceInputs)
        RenderWholeFaces(v3ReflectionCenter);
    else
    {
        const bool bStillChanged = !(m_oStillLayerInputs == faceInputs.still);
        if (bStillChanged)
        {
            RenderStillLayer(v3ReflectionCenter);
            m_oStillLayerInputs = faceInputs.still;
        }
        if (bStillChanged || !(m_oFaceInputs == faceInputs))
            RenderSkyUnderStillLayer(v3ReflectionCenter);
    }
    m_oFaceInputs = faceInputs;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
}

void EnvironmentCubeMap::BindFace(int iFace)
{
    glViewport(0, 0, FaceSize, FaceSize);
    glBindFramebuffer(GL_FRAMEBUFFER, m_glnFramebufferID);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + iFace,
                           m_glnCubeMapTextureID, 0);
}

void EnvironmentCubeMap::RenderWholeFaces(glm::vec3 v3ReflectionCenter)
{
    ObjectManager* pObjectManager = ObjectManager::GetInstance();
    for (int i = 0; i < 6; ++i)
    {
        BindFace(i);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const glm::mat4 m4View = FaceViewMatrix(v3ReflectionCenter, i);
        pObjectManager->RenderScene(v3ReflectionCenter, kFaceProjection * m4View, m4View);
        ++m_nFaceDraws;
    }
}

void EnvironmentCubeMap::RenderStillLayer(glm::vec3 v3ReflectionCenter)
{
    // The models as the whole face draws them after the sky box has cleared the depth.
    ObjectManager* pObjectManager = ObjectManager::GetInstance();
    for (int i = 0; i < 6; ++i)
    {
        m_pStillLayer->BeginFace(i);
        const glm::mat4 m4View = FaceViewMatrix(v3ReflectionCenter, i);
        pObjectManager->RenderModels(v3ReflectionCenter, kFaceProjection * m4View, m4View);
        m_pStillLayer->EndFace();
        ++m_nFaceDraws;
    }
}

void EnvironmentCubeMap::RenderSkyUnderStillLayer(glm::vec3 v3ReflectionCenter)
{
    ObjectManager* pObjectManager = ObjectManager::GetInstance();
    for (int i = 0; i < 6; ++i)
    {
        BindFace(i);
        m_pStillLayer->BeginUncovered(i, m_glnFramebufferID);
        pObjectManager->RenderSky(v3ReflectionCenter, kFaceProjection * FaceViewMatrix(v3ReflectionCenter, i));
        m_pStillLayer->EndUncovered();
        ++m_nFaceDraws;
    }
}

} // namespace QORV
