// The scene's models: the star sky box, the astronaut, the capsule, the earth, the
// moon and the light. Loaded and placed once; drawn three ways per frame: the lit
// scene (camera and cube faces), the shadow casters, and the mirroring meshes.
#pragma once

#include "QORV_IModel.h"
#include "QORV_SimpleTextureShader.h"
#include "QORV_Skybox.h"
#include "QORV_TexturedModel.h"

#include <glm/glm.hpp>

#include <array>

namespace QORV
{

class ObjectManager
{
public:
    static ObjectManager* GetInstance();

    IModel* GetLight1();
    Skybox* GetSkybox();
    TexturedModel* GetAstronaut() { return m_pAstronaut; }
    TexturedModel* GetCapsule() { return m_pCapsule; }
    TexturedModel* GetEarth() { return m_pEarth; }
    TexturedModel* GetMoon() { return m_pMoon; }

    // The sky box seen from inside, then the lit models in front of it.
    void RenderScene(glm::vec3 v3CameraPosition, glm::mat4 m4ViewProjectionMatrix, glm::mat4 m4ViewMatrix);
    // The sky box centred as it is set, its air seen from the camera position.
    void RenderSky(glm::vec3 v3CameraPosition, glm::mat4 m4ViewProjectionMatrix);
    void RenderModels(glm::vec3 v3CameraPosition, glm::mat4 m4ViewProjectionMatrix, glm::mat4 m4ViewMatrix);
    void RenderShadowCasters(glm::mat4 m4LightViewProjectionMatrix);
    void RenderEnvironmentMapped(glm::vec3 v3CameraPosition, glm::mat4 m4ViewProjectionMatrix, glm::mat4 m4ViewMatrix);
    // False only when no mirroring mesh can reach the screen of this view-projection
    // (their bounding spheres all lie outside its frustum): nobody sees the cube map.
    bool IsEnvironmentMappedInView(const glm::mat4& m4ViewProjectionMatrix) const;

    // The models RenderModels and RenderShadowCasters draw (earth, moon, astronaut,
    // capsule): what they show changes only with these models' matrices and the light.
    static constexpr int LitModelCount = 4;
    TexturedModel* GetLitModel(int iModel) const { return m_apLitModels[iModel]; }
    // The lit models' matrices, in the order of GetLitModel: what shadow and reflections are drawn from.
    typedef std::array<glm::mat4, LitModelCount> LitModelMatrices;
    LitModelMatrices GetLitModelMatrices() const;

    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

private:
    ObjectManager();

    SimpleTextureShader::AirView GetAirView(glm::vec3 v3CameraPosition) const;

    Skybox* m_pSkybox = nullptr;
    TexturedModel* m_pAstronaut = nullptr;
    TexturedModel* m_pCapsule = nullptr;
    TexturedModel* m_pEarth = nullptr;
    TexturedModel* m_pMoon = nullptr;
    IModel* m_pLight1 = nullptr;
    TexturedModel* m_apLitModels[LitModelCount] = {};
};

} // namespace QORV
