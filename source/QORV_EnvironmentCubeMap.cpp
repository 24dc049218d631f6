#include "QORV_EnvironmentCubeMap.h"

#include "QORV_DisplaySettings.h"
#include "QORV_ObjectManager.h"
#include "QORV_ScenePlacement.h"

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

// A 90-degree square frustum per face.
const glm::mat4 kFaceProjection = glm::perspective(glm::radians(90.0f), 1.0f, ScenePlacement::kCubeNear,
                                                   ScenePlacement::kCubeFar);
} // namespace

glm::mat4 EnvironmentCubeMap::FaceViewMatrix(glm::vec3 v3Center, int iFace)
{
    return glm::lookAt(v3Center, v3Center + kFaces[iFace].v3Direction, kFaces[iFace].v3Up);
}

glm::mat4 EnvironmentCubeMap::FaceProjectionMatrix()
{
    return kFaceProjection;
}

FrameView EnvironmentCubeMap::FaceView(glm::vec3 v3Center, int iFace)
{
    FrameView view;
    view.v3Eye = v3Center;
    view.m4View = FaceViewMatrix(v3Center, iFace);
    view.m4ViewProjection = kFaceProjection * view.m4View;
    return view;
}

EnvironmentCubeMap* EnvironmentCubeMap::GetInstance()
{
    static EnvironmentCubeMap* s_pInstance = new EnvironmentCubeMap();
    return s_pInstance;
}

GLuint EnvironmentCubeMap::CreateCubeTexture()
{
    GLuint glnTextureID = 0;
    glGenTextures(1, &glnTextureID);
    glBindTexture(GL_TEXTURE_CUBE_MAP, glnTextureID);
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
    return glnTextureID;
}

RenderTarget EnvironmentCubeMap::CreateTarget()
{
    RenderTarget target;
    target.glnTextureID = CreateCubeTexture();
    glGenFramebuffers(1, &target.glnFramebufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, target.glnFramebufferID);
    glGenRenderbuffers(1, &target.glnRenderbufferID);
    glBindRenderbuffer(GL_RENDERBUFFER, target.glnRenderbufferID);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, FaceSize, FaceSize);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.glnRenderbufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target;
}

EnvironmentCubeMap::EnvironmentCubeMap()
{
    m_glnCubeTextureID = CreateCubeTexture();
    m_pStillLayer = new CubeStillLayer(m_glnCubeTextureID, FaceSize);
}

bool EnvironmentCubeMap::StillInputs::operator==(const StillInputs& other) const
{
    return am4Models == other.am4Models && v3Center == other.v3Center && v3Light == other.v3Light &&
           nShadowGeneration == other.nShadowGeneration && bShadows == other.bShadows && bParallax == other.bParallax &&
           bAtmosphere == other.bAtmosphere;
}

EnvironmentCubeMap::StillInputs EnvironmentCubeMap::CurrentStillInputs(const FrameContext& frame,
                                                                       glm::vec3 v3ReflectionCenter)
{
    StillInputs inputs;
    inputs.v3Center = v3ReflectionCenter;
    inputs.v3Light = frame.v3Light;
    inputs.nShadowGeneration = frame.shadow.nGeneration;
    inputs.bShadows = frame.switches.IsOn(Switch::Shadows);
    inputs.bParallax = frame.switches.IsOn(Switch::Parallax);
    inputs.bAtmosphere = frame.switches.IsOn(Switch::Atmosphere);
    inputs.am4Models = ObjectManager::GetInstance()->GetLitModelMatrices();
    return inputs;
}

bool EnvironmentCubeMap::FaceInputs::operator==(const FaceInputs& other) const
{
    return still == other.still && m4SkyModel == other.m4SkyModel;
}

void EnvironmentCubeMap::Render(const FrameContext& frame, glm::vec3 v3ReflectionCenter, bool bSeen)
{
    const bool bReuse = frame.switches.IsOn(Switch::Reuse);
    // Left as they are, the faces keep what they were drawn from, so the next frame
    // that sees them compares its inputs with those and redraws what changed.
    if (!bSeen && bReuse && !m_FaceInputs.IsEmpty())
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
        return;
    }
    const FaceInputs faceInputs{CurrentStillInputs(frame, v3ReflectionCenter),
                                ObjectManager::GetInstance()->GetSkybox()->GetModelMatrix()};
    // The first frame draws its faces whole: its still layer would be outdated by the
    // shadow map the same frame draws next, and the scene's first draws (and first
    // checks) come in the order of a whole face. So does a frame whose sky box does not
    // cover every texel the kept models leave (the centre outside the box, or the box
    // reaching past the far plane): the texels it leaves must show the clear.
    const bool bSkyLeavesTexels = m_FaceInputs.HasChanged(faceInputs) &&
                                  !ObjectManager::GetInstance()->GetSkybox()->SurroundsEye(
                                      v3ReflectionCenter, ScenePlacement::kCubeNear, ScenePlacement::kCubeFar);
    if (!bReuse || m_FaceInputs.IsEmpty() || bSkyLeavesTexels)
        RenderWholeFaces(frame, v3ReflectionCenter, faceInputs.still);
    else
    {
        const bool bStillChanged = m_StillLayerInputs.HasChanged(faceInputs.still);
        if (bStillChanged)
        {
            RenderStillLayer(frame, v3ReflectionCenter);
            m_StillLayerInputs.Keep(faceInputs.still);
        }
        if (bStillChanged || m_FaceInputs.HasChanged(faceInputs))
            RenderSkyBehindStillLayer(frame, v3ReflectionCenter);
    }
    m_FaceInputs.Keep(faceInputs);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
}

void EnvironmentCubeMap::RenderWholeFaces(const FrameContext& frame, glm::vec3 v3ReflectionCenter,
                                          const StillInputs& still)
{
    // Each face is drawn as the still layer and the sky behind it would draw it, over
    // the face's kept depth: the faces are then a still layer of these inputs too.
    ObjectManager* pObjectManager = ObjectManager::GetInstance();
    for (int i = 0; i < 6; ++i)
    {
        m_pStillLayer->BeginFace(i);
        pObjectManager->RenderScene(FaceView(v3ReflectionCenter, i), frame);
        ++m_nFaceDraws;
    }
    m_StillLayerInputs.Keep(still);
}

void EnvironmentCubeMap::RenderStillLayer(const FrameContext& frame, glm::vec3 v3ReflectionCenter)
{
    ObjectManager* pObjectManager = ObjectManager::GetInstance();
    for (int i = 0; i < 6; ++i)
    {
        m_pStillLayer->BeginFace(i);
        pObjectManager->RenderModels(FaceView(v3ReflectionCenter, i), frame);
        ++m_nFaceDraws;
    }
}

void EnvironmentCubeMap::RenderSkyBehindStillLayer(const FrameContext& frame, glm::vec3 v3ReflectionCenter)
{
    ObjectManager* pObjectManager = ObjectManager::GetInstance();
    for (int i = 0; i < 6; ++i)
    {
        m_pStillLayer->BindFace(i);
        pObjectManager->RenderSky(FaceView(v3ReflectionCenter, i), frame);
        ++m_nFaceDraws;
    }
}

} // namespace QORV
