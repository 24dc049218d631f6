#include "QORV_ObjectManager.h"

#include "QORV_Check.h"
#include "QORV_ColorShader.h"
#include "QORV_DataFileList.h"
#include "QORV_DisplaySettings.h"
#include "QORV_EnvironmentMappingShader.h"
#include "QORV_ParallaxMappingShader.h"
#include "QORV_ScenePlacement.h"
#include "QORV_SimpleTextureShader.h"
#include "QORV_ViewFrustum.h"

namespace QORV
{

ObjectManager* ObjectManager::GetInstance()
{
    static ObjectManager* s_pInstance = new ObjectManager();
    return s_pInstance;
}

ObjectManager::ObjectManager()
{
    m_pSkybox = new Skybox();

    // Mesh 3 is given its textures before mesh 2: the order of the capsule's parts.
    m_pCapsule = new TexturedModel();
    m_pCapsule->Load(DataFileList::PathOf(DataFile::Model, "capsule"));
    m_pCapsule->SetMeshTextures(0, "hull15");
    m_pCapsule->SetMeshTextures(1, "hull15");
    m_pCapsule->SetMeshTextures(3, "container14");
    m_pCapsule->SetMeshTextures(2, "container16");
    m_pCapsule->SetPosition(ScenePlacement::kCapsule.v3Position);
    m_pCapsule->Scale(ScenePlacement::kCapsule.fScale);

    m_pEarth = new TexturedModel();
    m_pEarth->Load(DataFileList::PathOf(DataFile::Model, "earth"));
    m_pEarth->SetTextures("earth");
    m_pEarth->SetPosition(ScenePlacement::kEarth.v3Position);
    m_pEarth->Scale(ScenePlacement::kEarth.fScale);

    m_pMoon = new TexturedModel();
    m_pMoon->Load(DataFileList::PathOf(DataFile::Model, "moon"));
    m_pMoon->SetTextures("moon");
    m_pMoon->SetPosition(ScenePlacement::kMoon.v3Position);
    m_pMoon->Scale(ScenePlacement::kMoon.fScale);

    // The light is a plain model: its position is the scene's one light position.
    // The earlier revision starts it low and lets it rise during the first seconds.
    const float fLightHeight = DisplaySettings::EarlierRevision ? -5.0f : 10.0f;
    m_pLight1 = new IModel();
    m_pLight1->Load(DataFileList::PathOf(DataFile::Model, "light"));
    m_pLight1->Scale(0.1f);
    m_pLight1->SetPosition(0.0f, fLightHeight, 20.0f);
    m_pLight1->SetColor(glm::vec3(1.0f, 1.0f, 0.0f));

    // "default" names no texture, so meshes 0 and 2 fall back to the four defaults.
    m_pAstronaut = new TexturedModel();
    m_pAstronaut->Load(DataFileList::PathOf(DataFile::Model, "astronaut"));
    m_pAstronaut->SetTextures("astronaut");
    m_pAstronaut->SetMeshTextures(0, "default");
    m_pAstronaut->SetMeshTextures(2, "default");
    m_pAstronaut->SetEnvironmentMapped(ScenePlacement::kVisorMesh, true);
    m_pAstronaut->SetReflectionCenter(ScenePlacement::kReflectionCenter);
    m_pAstronaut->SetPosition(ScenePlacement::kAstronaut.v3Position);
    m_pAstronaut->Scale(ScenePlacement::kAstronaut.fScale);

    m_apLitModels[0] = m_pEarth;
    m_apLitModels[1] = m_pMoon;
    m_apLitModels[2] = m_pAstronaut;
    m_apLitModels[3] = m_pCapsule;
}

IModel* ObjectManager::GetLight1()
{
    QORV_CHECK(m_pLight1 != NULL);
    return m_pLight1;
}

Skybox* ObjectManager::GetSkybox()
{
    QORV_CHECK(m_pSkybox != NULL);
    return m_pSkybox;
}

ObjectManager::LitModelMatrices ObjectManager::GetLitModelMatrices() const
{
    LitModelMatrices am4Models;
    for (int i = 0; i < LitModelCount; ++i)
        am4Models[i] = m_apLitModels[i]->GetModelMatrix();
    return am4Models;
}

void ObjectManager::RenderScene(const FrameView& view, const FrameContext& frame)
{
    if (m_eSceneOrder == SceneOrder::BackToFront)
    {
        // Whatever is drawn after the sky lies in front of it, however near the box is.
        DrawSky(view, frame);
        glClear(GL_DEPTH_BUFFER_BIT);
        RenderModels(view, frame);
        return;
    }
    RenderModels(view, frame);
    RenderSky(view, frame);
}

SimpleTextureShader::AirView ObjectManager::GetAirView(glm::vec3 v3CameraPosition) const
{
    return {v3CameraPosition, m_pEarth->GetMeshBoundingSphere(0)};
}

void ObjectManager::RenderSky(const FrameView& view, const FrameContext& frame)
{
    // At the far end of the depth range the box passes the depth test only where the
    // clear's depth is left, so the sky's shader runs only where the sky shows. Its
    // depth is the clear's, so the depth buffer stays as the models left it.
    glDepthRange(1.0, 1.0);
    glDepthFunc(GL_LEQUAL);
    DrawSky(view, frame);
    glDepthFunc(GL_LESS);
    glDepthRange(0.0, 1.0);
}

void ObjectManager::DrawSky(const FrameView& view, const FrameContext& frame)
{
    // The sky box is seen from inside: no culling.
    glDisable(GL_CULL_FACE);
    const bool bAir = frame.switches.IsOn(Switch::Atmosphere);
    SimpleTextureShader::GetInstance()->RenderSkybox(
        m_pSkybox, view.m4ViewProjection,
        bAir ? SimpleTextureShader::Surface::SkyWithAir : SimpleTextureShader::Surface::Plain, GetAirView(view.v3Eye));
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void ObjectManager::RenderModels(const FrameView& view, const FrameContext& frame)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Each program loads when it is first asked for, and the log at start-up lists them
    // in the order of a drawing from back to front: the plain-texturing one first.
    SimpleTextureShader::GetInstance();
    const ViewFrustum frustum(view.m4ViewProjection);
    // Front to back, the earth's costly pixels behind the suit fail the depth test
    // before they are shaded.
    if (m_eSceneOrder == SceneOrder::BackToFront)
    {
        RenderEarthAndMoon(view, frame, frustum);
        RenderSuitAndCapsule(view, frame, frustum);
        return;
    }
    RenderSuitAndCapsule(view, frame, frustum);
    RenderEarthAndMoon(view, frame, frustum);
}

void ObjectManager::RenderEarthAndMoon(const FrameView& view, const FrameContext& frame, const ViewFrustum& frustum)
{
    // The earth and the moon are far away and unlit: their textures carry the light.
    const bool bAir = frame.switches.IsOn(Switch::Atmosphere);
    SimpleTextureShader* pShader = SimpleTextureShader::GetInstance();
    if (IsDrawnIn(m_pEarth, frustum))
        pShader->Render(m_pEarth, view.m4ViewProjection,
                        bAir ? SimpleTextureShader::Surface::GroundWithAir : SimpleTextureShader::Surface::Shrinkable,
                        GetAirView(view.v3Eye));
    if (IsDrawnIn(m_pMoon, frustum))
        pShader->Render(m_pMoon, view.m4ViewProjection, SimpleTextureShader::Surface::Shrinkable);
}

void ObjectManager::RenderSuitAndCapsule(const FrameView& view, const FrameContext& frame, const ViewFrustum& frustum)
{
    const ParallaxTechniques techniques{frame.switches.IsOn(Switch::Shadows), frame.switches.IsOn(Switch::Parallax)};
    // Mesh by mesh: the suit's parts are often partly out of view.
    const ViewFrustum* pCulling = m_eViewCulling == ViewCulling::On ? &frustum : nullptr;
    for (TexturedModel* pModel : {m_pAstronaut, m_pCapsule})
        ParallaxMappingShader::GetInstance()->Render(pModel, frame.shadow.glnDepthTextureID, frame.v3Light, view.v3Eye,
                                                     frame.shadow.m4ShadowMatrix, view.m4ViewProjection, view.m4View,
                                                     techniques, m_eMeshOrder, pCulling);
}

bool ObjectManager::IsDrawnIn(const TexturedModel* pModel, const ViewFrustum& frustum) const
{
    // A model wholly outside the view draws no pixel, but would still cost every vertex.
    return m_eViewCulling == ViewCulling::Off || MayShow(pModel, frustum, LitMeshes);
}

bool ObjectManager::MayShow(const TexturedModel* pModel, const ViewFrustum& frustum, MeshKind eKind)
{
    for (unsigned int nMeshID = 0; nMeshID < pModel->GetNumMeshes(); ++nMeshID)
        if (pModel->IsEnvironmentMapped(nMeshID) == (eKind == MirroringMeshes) &&
            frustum.MayContain(pModel->GetMeshBoundingSphere(nMeshID)))
            return true;
    return false;
}

void ObjectManager::RenderShadowCasters(glm::mat4 m4LightViewProjectionMatrix)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    for (TexturedModel* pModel : m_apLitModels)
        ColorShader::GetInstance()->Render(pModel, m4LightViewProjectionMatrix);
}

void ObjectManager::RenderEnvironmentMapped(const FrameView& view, const FrameContext& frame)
{
    EnvironmentMappingShader::GetInstance()->Render(m_pAstronaut, frame.glnCubeMapTextureID, frame.v3Light, view.v3Eye,
                                                    view.m4ViewProjection, view.m4View);
}

bool ObjectManager::IsEnvironmentMappedInView(const glm::mat4& m4ViewProjectionMatrix) const
{
    return MayShow(m_pAstronaut, ViewFrustum(m4ViewProjectionMatrix), MirroringMeshes);
}

} // namespace QORV
