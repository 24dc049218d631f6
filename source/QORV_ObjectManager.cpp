#include "QORV_ObjectManager.h"

#include "QORV_Check.h"
#include "QORV_ColorShader.h"
#include "QORV_DataFileList.h"
#include "QORV_DisplaySettings.h"
#include "QORV_EnvironmentCubeMap.h"
#include "QORV_EnvironmentMappingShader.h"
#include "QORV_ParallaxMappingShader.h"
#include "QORV_ShadowMap.h"
#include "QORV_SimpleTextureShader.h"
#include "QORV_Switches.h"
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
    m_pCapsule->Scale(0.07f);

    m_pEarth = new TexturedModel();
    m_pEarth->Load(DataFileList::PathOf(DataFile::Model, "earth"));
    m_pEarth->SetTextures("earth");
    m_pEarth->SetPosition(0.0f, -100.0f, 0.0f);
    m_pEarth->Scale(10.0f);

    m_pMoon = new TexturedModel();
    m_pMoon->Load(DataFileList::PathOf(DataFile::Model, "moon"));
    m_pMoon->SetTextures("moon");
    m_pMoon->SetPosition(-20.0f, 0.0f, 0.0f);
    m_pMoon->Scale(0.3f);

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
    m_pAstronaut->SetEnvironmentMapped(14, true);
    m_pAstronaut->SetReflectionCenter(glm::vec3(0.0f, 1.04f, 1.39f));
    m_pAstronaut->SetPosition(0.0f, 0.04f, 1.3f);
    m_pAstronaut->Scale(0.035f);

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

void ObjectManager::RenderScene(glm::vec3 v3CameraPosition, glm::mat4 m4ViewProjectionMatrix, glm::mat4 m4ViewMatrix)
{
    RenderSky(v3CameraPosition, m4ViewProjectionMatrix);
    RenderModels(v3CameraPosition, m4ViewProjectionMatrix, m4ViewMatrix);
}

SimpleTextureShader::AirView ObjectManager::GetAirView(glm::vec3 v3CameraPosition) const
{
    return {v3CameraPosition, m_pEarth->GetMeshBoundingSphere(0)};
}

void ObjectManager::RenderSky(glm::vec3 v3CameraPosition, glm::mat4 m4ViewProjectionMatrix)
{
    // The sky box is seen from inside: no culling, and it clears the depth after itself.
    glDisable(GL_CULL_FACE);
    const bool bAir = Switches::GetInstance()->IsOn(Switch::Atmosphere);
    SimpleTextureShader::GetInstance()->RenderSkybox(
        m_pSkybox, m4ViewProjectionMatrix,
        bAir ? SimpleTextureShader::Surface::SkyWithAir : SimpleTextureShader::Surface::Plain,
        GetAirView(v3CameraPosition));
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void ObjectManager::RenderModels(glm::vec3 v3CameraPosition, glm::mat4 m4ViewProjectionMatrix, glm::mat4 m4ViewMatrix)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // The earth and the moon are far away and unlit: their textures carry the light.
    const Switches* pSwitches = Switches::GetInstance();
    SimpleTextureShader::GetInstance()->Render(m_pEarth, m4ViewProjectionMatrix,
                                               pSwitches->IsOn(Switch::Atmosphere)
                                                   ? SimpleTextureShader::Surface::GroundWithAir
                                                   : SimpleTextureShader::Surface::Shrinkable,
                                               GetAirView(v3CameraPosition));
    SimpleTextureShader::GetInstance()->Render(m_pMoon, m4ViewProjectionMatrix,
                                               SimpleTextureShader::Surface::Shrinkable);

    ShadowMap* pShadowMap = ShadowMap::GetInstance();
    const glm::vec3 v3LightPosition = GetLight1()->GetPosition();
    ParallaxMappingShader::GetInstance()->SetTechniques(pSwitches->IsOn(Switch::Shadows),
                                                        pSwitches->IsOn(Switch::Parallax));
    ParallaxMappingShader::GetInstance()->Render(m_pAstronaut, pShadowMap->GetDepthTextureID(), v3LightPosition,
                                                 v3CameraPosition, pShadowMap->GetShadowMatrix(),
                                                 m4ViewProjectionMatrix, m4ViewMatrix);
    ParallaxMappingShader::GetInstance()->Render(m_pCapsule, pShadowMap->GetDepthTextureID(), v3LightPosition,
                                                 v3CameraPosition, pShadowMap->GetShadowMatrix(),
                                                 m4ViewProjectionMatrix, m4ViewMatrix);
}

void ObjectManager::RenderShadowCasters(glm::mat4 m4LightViewProjectionMatrix)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    for (TexturedModel* pModel : m_apLitModels)
        ColorShader::GetInstance()->Render(pModel, m4LightViewProjectionMatrix);
}

void ObjectManager::RenderEnvironmentMapped(glm::vec3 v3CameraPosition, glm::mat4 m4ViewProjectionMatrix,
                                            glm::mat4 m4ViewMatrix)
{
    // Switched off, the cube map is not even created: the visor reads no texture.
    const bool bMirror = Switches::GetInstance()->IsOn(Switch::EnvironmentMap);
    const GLuint glnCubeMapTextureID = bMirror ? EnvironmentCubeMap::GetInstance()->GetCubeMapTextureID() : 0;
    EnvironmentMappingShader* pShader = EnvironmentMappingShader::GetInstance();
    pShader->SetEnvironmentMapEnabled(bMirror);
    pShader->Render(m_pAstronaut, glnCubeMapTextureID, GetLight1()->GetPosition(), v3CameraPosition,
                    m4ViewProjectionMatrix, m4ViewMatrix);
}

bool ObjectManager::IsEnvironmentMappedInView(const glm::mat4& m4ViewProjectionMatrix) const
{
    const ViewFrustum frustum(m4ViewProjectionMatrix);
    for (unsigned int nMeshID = 0; nMeshID < m_pAstronaut->GetNumMeshes(); ++nMeshID)
        if (m_pAstronaut->IsEnvironmentMapped(nMeshID) &&
            frustum.MayContain(m_pAstronaut->GetMeshBoundingSphere(nMeshID)))
            return true;
    return false;
}

} // namespace QORV
