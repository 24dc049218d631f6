// The scene's models: the star sky box, the astronaut, the capsule, the earth, the
// moon and the light. Loaded and placed once; drawn three ways per frame: the lit
// scene (camera and cube faces), the shadow casters, and the mirroring meshes.
#pragma once

#include "QORV_FrameContext.h"
#include "QORV_IModel.h"
#include "QORV_ParallaxMappingShader.h"
#include "QORV_SimpleTextureShader.h"
#include "QORV_Skybox.h"
#include "QORV_TexturedModel.h"

#include <glm/glm.hpp>

#include <array>

namespace QORV
{

class ViewFrustum;

enum class SceneOrder
{
    BackToFront,
    FrontToBack,
};

// Whether a view leaves out the meshes wholly outside it.
enum class ViewCulling
{
    Off,
    On,
};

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

    // The models and the sky box behind them, seen from view (the camera's or a cube
    // face's) and shaded as the frame's record says.
    void RenderScene(const FrameView& view, const FrameContext& frame);
    // The sky box centred as it is set, its air seen from the view's eye, behind
    // whatever has been drawn since the depth buffer was cleared.
    void RenderSky(const FrameView& view, const FrameContext& frame);
    void RenderModels(const FrameView& view, const FrameContext& frame);
    void RenderShadowCasters(glm::mat4 m4LightViewProjectionMatrix);
    // The mirroring meshes, with the record's cube map (a plain dark glass without one).
    void RenderEnvironmentMapped(const FrameView& view, const FrameContext& frame);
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

    // The order RenderModels draws each lit model's meshes in: nearest first, the
    // same pixels as the file's order in less time.
    void SetMeshOrder(MeshOrder eOrder) { m_eMeshOrder = eOrder; }
    // The order RenderScene draws in: front to back (the suit and the capsule, the
    // earth and the moon, the sky box), the same pixels as back to front in less time,
    // since each is then shaded only where it shows.
    void SetSceneOrder(SceneOrder eOrder) { m_eSceneOrder = eOrder; }
    // Meshes wholly outside a view are not drawn in it (the suit's and the capsule's one
    // by one, the earth and the moon whole): the same pixels in less time, since their
    // vertices are not shaded.
    void SetViewCulling(ViewCulling eCulling) { m_eViewCulling = eCulling; }

    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

private:
    ObjectManager();

    void DrawSky(const FrameView& view, const FrameContext& frame);
    // frustum: the view's, to leave out what it cannot show.
    void RenderEarthAndMoon(const FrameView& view, const FrameContext& frame, const ViewFrustum& frustum);
    void RenderSuitAndCapsule(const FrameView& view, const FrameContext& frame, const ViewFrustum& frustum);
    SimpleTextureShader::AirView GetAirView(glm::vec3 v3CameraPosition) const;
    enum MeshKind
    {
        LitMeshes,
        MirroringMeshes,
    };
    // Whether any mesh of the kind, its bounding sphere carried by the model matrix,
    // may show in the frustum.
    static bool MayShow(const TexturedModel* pModel, const ViewFrustum& frustum, MeshKind eKind);
    // Whether the earth or the moon is drawn in the view: culled, only where it may show.
    bool IsDrawnIn(const TexturedModel* pModel, const ViewFrustum& frustum) const;

    Skybox* m_pSkybox = nullptr;
    TexturedModel* m_pAstronaut = nullptr;
    TexturedModel* m_pCapsule = nullptr;
    TexturedModel* m_pEarth = nullptr;
    TexturedModel* m_pMoon = nullptr;
    IModel* m_pLight1 = nullptr;
    TexturedModel* m_apLitModels[LitModelCount] = {};
    MeshOrder m_eMeshOrder = MeshOrder::NearestFirst;
    SceneOrder m_eSceneOrder = SceneOrder::FrontToBack;
    ViewCulling m_eViewCulling = ViewCulling::On;
};

} // namespace QORV
