// The scene's models: the star sky box, the models of the scene table (SceneModels.h)
// and the light. Loaded and placed once, as the table says; drawn three ways per
// frame: the lit scene (camera and cube faces), the shadow casters, and the mirroring
// meshes.
#pragma once

#include "QORV_FrameContext.h"
#include "QORV_IModel.h"
#include "QORV_ParallaxMappingShader.h"
#include "QORV_SceneModels.h"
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
    // The scene table's model of that name; a name the table lacks fails a check.
    TexturedModel* GetModel(const char* pName) const;
    TexturedModel* GetAstronaut() const { return GetModel("astronaut"); }
    TexturedModel* GetCapsule() const { return GetModel("capsule"); }
    TexturedModel* GetEarth() const { return GetModel("earth"); }
    TexturedModel* GetMoon() const { return GetModel("moon"); }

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

    // The models of the scene table, in its order, that RenderModels draws and, those
    // that cast one, RenderShadowCasters: what they show changes only with these
    // models' matrices and the light.
    static constexpr int LitModelCount = SceneModels::kCount;
    TexturedModel* GetLitModel(int iModel) const { return m_apModels[iModel]; }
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
    void RenderModel(SceneDraw eDraw, TexturedModel* pModel, const FrameView& view, const FrameContext& frame,
                     const ViewFrustum& frustum);
    // The model the air lies over (the table's one drawn under the air).
    const TexturedModel* GetGround() const;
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
    TexturedModel* m_apModels[SceneModels::kCount] = {};
    IModel* m_pLight1 = nullptr;
    MeshOrder m_eMeshOrder = MeshOrder::NearestFirst;
    SceneOrder m_eSceneOrder = SceneOrder::FrontToBack;
    ViewCulling m_eViewCulling = ViewCulling::On;
};

} // namespace QORV
