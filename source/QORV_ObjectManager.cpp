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

#include <cstring>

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

    for (int i = 0; i < SceneModels::kCount; ++i)
    {
        const SceneModel& row = SceneModels::kModels[i];
        TexturedModel* pModel = new TexturedModel();
        pModel->Load(DataFileList::PathOf(DataFile::Model, row.pName));
        if (row.pTextures != nullptr)
            pModel->SetTextures(row.pTextures);
        for (int iMesh = 0; iMesh < row.iMeshTextureCount; ++iMesh)
            pModel->SetMeshTextures(row.aMeshTextures[iMesh].nMesh, row.aMeshTextures[iMesh].pSet);
        if (row.iMirroredMesh >= 0)
        {
            pModel->SetEnvironmentMapped(static_cast<unsigned int>(row.iMirroredMesh), true);
            pModel->SetReflectionCenter(ScenePlacement::kReflectionCenter);
        }
        pModel->SetPosition(row.placement.v3Position);
        pModel->Scale(row.placement.fScale);
        m_apModels[i] = pModel;
    }

    // The light is a plain model: its position is the scene's one light position.
    // The earlier revision starts it low and lets it rise during the first seconds.
    const float fLightHeight = DisplaySettings::EarlierRevision ? -5.0f : 10.0f;
    m_pLight1 = new IModel();
    m_pLight1->Load(DataFileList::PathOf(DataFile::Model, "light"));
    m_pLight1->Scale(0.1f);
    m_pLight1->SetPosition(0.0f, fLightHeight, 20.0f);
    m_pLight1->SetColor(glm::vec3(1.0f, 1.0f, 0.0f));
}

TexturedModel* ObjectManager::GetModel(const char* pName) const
{
    for (int i = 0; i < SceneModels::kCount; ++i)
        if (std::strcmp(SceneModels::kModels[i].pName, pName) == 0)
            return m_apModels[i];
    QORV_CHECK(!"a model of the scene table");
    return nullptr;
}

const TexturedModel* ObjectManager::GetGround() const
{
    for (int i = 0; i < SceneModels::kCount; ++i)
        if (SceneModels::kModels[i].eDraw == SceneDraw::UnlitUnderAir)
            return m_apModels[i];
    QORV_CHECK(!"the scene table has a model under the air");
    return nullptr;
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
        am4Models[i] = m_apModels[i]->GetModelMatrix();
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
    return {v3CameraPosition, GetGround()->GetMeshBoundingSphere(0)};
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
    // before they are shaded; back to front, the far unlit models come first.
    const bool bLitFirst = m_eSceneOrder == SceneOrder::FrontToBack;
    for (const bool bLit : {bLitFirst, !bLitFirst})
        for (int i = 0; i < SceneModels::kCount; ++i)
            if ((SceneModels::kModels[i].eDraw == SceneDraw::Lit) == bLit)
                RenderModel(SceneModels::kModels[i].eDraw, m_apModels[i], view, frame, frustum);
}

void ObjectManager::RenderModel(SceneDraw eDraw, TexturedModel* pModel, const FrameView& view,
                                const FrameContext& frame, const ViewFrustum& frustum)
{
    if (eDraw == SceneDraw::Lit)
    {
        const ParallaxTechniques techniques{frame.switches.IsOn(Switch::Shadows),
                                            frame.switches.IsOn(Switch::Parallax)};
        // Mesh by mesh: the suit's parts are often partly out of view.
        const ViewFrustum* pCulling = m_eViewCulling == ViewCulling::On ? &frustum : nullptr;
        ParallaxMappingShader::GetInstance()->Render(pModel, frame.shadow.glnDepthTextureID, frame.v3Light, view.v3Eye,
                                                     frame.shadow.m4ShadowMatrix, view.m4ViewProjection, view.m4View,
                                                     techniques, m_eMeshOrder, pCulling);
        return;
    }
    // The unlit models are far away: their textures carry the light.
    if (!IsDrawnIn(pModel, frustum))
        return;
    SimpleTextureShader* pShader = SimpleTextureShader::GetInstance();
    if (eDraw == SceneDraw::UnlitUnderAir)
        pShader->Render(pModel, view.m4ViewProjection,
                        frame.switches.IsOn(Switch::Atmosphere) ? SimpleTextureShader::Surface::GroundWithAir
                                                                : SimpleTextureShader::Surface::Shrinkable,
                        GetAirView(view.v3Eye));
    else
        pShader->Render(pModel, view.m4ViewProjection, SimpleTextureShader::Surface::Shrinkable);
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
    for (int i = 0; i < SceneModels::kCount; ++i)
        if (SceneModels::kModels[i].bCastsShadow)
            ColorShader::GetInstance()->Render(m_apModels[i], m4LightViewProjectionMatrix);
}

void ObjectManager::RenderEnvironmentMapped(const FrameView& view, const FrameContext& frame)
{
    for (int i = 0; i < SceneModels::kCount; ++i)
        if (SceneModels::kModels[i].iMirroredMesh >= 0)
            EnvironmentMappingShader::GetInstance()->Render(m_apModels[i], frame.glnCubeMapTextureID, frame.v3Light,
                                                            view.v3Eye, view.m4ViewProjection, view.m4View);
}

bool ObjectManager::IsEnvironmentMappedInView(const glm::mat4& m4ViewProjectionMatrix) const
{
    const ViewFrustum frustum(m4ViewProjectionMatrix);
    for (int i = 0; i < SceneModels::kCount; ++i)
        if (SceneModels::kModels[i].iMirroredMesh >= 0 && MayShow(m_apModels[i], frustum, MirroringMeshes))
            return true;
    return false;
}

} // namespace QORV
