// The lit scene drawn as the program draws it, into a test frame buffer the size of
// the screen, from the flight camera's start pose, and read back: the sky box
// behind everything, the models where they project, the astronaut's shadow on the
// capsule, the shadow pass's depths, the cube map's face orientation and the visor.
#include "OffscreenTarget.h"
#include "RenderTestSupport.h"

#include "QORV_DisplaySettings.h"
#include "QORV_EnvironmentCubeMap.h"
#include "QORV_ObjectManager.h"
#include "QORV_Scene.h"
#include "QORV_ScenePlacement.h"
#include "QORV_ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using QORV::EnvironmentCubeMap;
using QORV::ObjectManager;
using QORV::ShadowMap;
using QORV::Test::Image;

const glm::vec3 kOrigin(0.0f);
const int kFaceSize = EnvironmentCubeMap::FaceSize;

struct Viewport
{
    GLint a[4];
    bool IsScreen() const
    {
        return a[0] == 0 && a[1] == 0 && a[2] == QORV::DisplaySettings::Width && a[3] == QORV::DisplaySettings::Height;
    }
};

Viewport CurrentViewport()
{
    Viewport viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.a);
    return viewport;
}

std::vector<std::uint8_t> ReadCubeFace(int iFace)
{
    std::vector<std::uint8_t> vTexels(static_cast<size_t>(kFaceSize) * kFaceSize * 4);
    glBindTexture(GL_TEXTURE_CUBE_MAP, EnvironmentCubeMap::GetInstance()->GetCubeMapTextureID());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + iFace, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTexels.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return vTexels;
}

// Where a direction from the cube's centre lands on a face, in texels (column, row
// from the start of the face's data), by the OpenGL cube-map selection rules.
glm::vec2 CubeFaceTexel(int iFace, glm::vec3 r)
{
    float fS = 0.0f, fT = 0.0f, fMajor = 1.0f;
    switch (iFace)
    {
    case 0:
        fS = -r.z;
        fT = -r.y;
        fMajor = r.x;
        break;
    case 1:
        fS = r.z;
        fT = -r.y;
        fMajor = -r.x;
        break;
    case 2:
        fS = r.x;
        fT = r.z;
        fMajor = r.y;
        break;
    case 3:
        fS = r.x;
        fT = -r.z;
        fMajor = -r.y;
        break;
    case 4:
        fS = r.x;
        fT = -r.y;
        fMajor = r.z;
        break;
    case 5:
        fS = -r.x;
        fT = -r.y;
        fMajor = -r.z;
        break;
    }
    return glm::vec2((fS / fMajor + 1.0f) * 0.5f * kFaceSize, (fT / fMajor + 1.0f) * 0.5f * kFaceSize);
}

// The texels that differ between two renders of a face: their centre and bounds.
struct ChangedTexels
{
    glm::vec2 v2Centre{0.0f};
    glm::vec2 v2Min{float(kFaceSize)};
    glm::vec2 v2Max{0.0f};
    int iCount = 0;
};

ChangedTexels FindChanges(const std::vector<std::uint8_t>& vBefore, const std::vector<std::uint8_t>& vAfter)
{
    ChangedTexels changes;
    for (int iRow = 0; iRow < kFaceSize; ++iRow)
        for (int iColumn = 0; iColumn < kFaceSize; ++iColumn)
        {
            const size_t i = (static_cast<size_t>(iRow) * kFaceSize + iColumn) * 4;
            int iDifference = 0;
            for (int c = 0; c < 3; ++c)
                iDifference += std::abs(int(vBefore[i + c]) - int(vAfter[i + c]));
            if (iDifference > 24)
            {
                const glm::vec2 v2Texel(iColumn + 0.5f, iRow + 0.5f);
                changes.v2Centre += v2Texel;
                changes.v2Min = glm::min(changes.v2Min, v2Texel);
                changes.v2Max = glm::max(changes.v2Max, v2Texel);
                ++changes.iCount;
            }
        }
    if (changes.iCount > 0)
        changes.v2Centre /= float(changes.iCount);
    return changes;
}

// The whole cube map unrolled as a person would look around from its centre:
// -z in the middle, +x to the right of it, +y at the top.
Image CubeMapPanorama()
{
    std::vector<std::uint8_t> vFaces[6];
    for (int iFace = 0; iFace < 6; ++iFace)
        vFaces[iFace] = ReadCubeFace(iFace);
    Image panorama;
    panorama.iWidth = 1024;
    panorama.iHeight = 512;
    panorama.vRGBA.resize(static_cast<size_t>(panorama.iWidth) * panorama.iHeight * 4);
    const float fPi = 3.14159265f;
    for (int y = 0; y < panorama.iHeight; ++y)
        for (int x = 0; x < panorama.iWidth; ++x)
        {
            const float fLongitude = ((x + 0.5f) / panorama.iWidth * 2.0f - 1.0f) * fPi;
            const float fLatitude = ((y + 0.5f) / panorama.iHeight - 0.5f) * fPi;
            const glm::vec3 r(std::sin(fLongitude) * std::cos(fLatitude), std::sin(fLatitude),
                              -std::cos(fLongitude) * std::cos(fLatitude));
            const glm::vec3 a = glm::abs(r);
            const int iFace = a.x >= a.y && a.x >= a.z ? (r.x > 0 ? 0 : 1)
                              : a.y >= a.z             ? (r.y > 0 ? 2 : 3)
                                                       : (r.z > 0 ? 4 : 5);
            const glm::ivec2 texel = glm::clamp(glm::ivec2(CubeFaceTexel(iFace, r)), 0, kFaceSize - 1);
            const std::uint8_t* pSource = &vFaces[iFace][(static_cast<size_t>(texel.y) * kFaceSize + texel.x) * 4];
            std::uint8_t* pTarget = &panorama.vRGBA[(static_cast<size_t>(y) * panorama.iWidth + x) * 4];
            std::copy(pSource, pSource + 3, pTarget);
            pTarget[3] = 255;
        }
    return panorama;
}

class SceneRenderingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QORV::Test::LoadScene();
        glEnable(GL_DEPTH_TEST);
        s_pTarget = std::make_unique<QORV::Test::OffscreenTarget>(QORV::DisplaySettings::Width,
                                                                  QORV::DisplaySettings::Height);
        s_Camera = QORV::Test::FlightCameraStart();
        ObjectManager::GetInstance()->GetSkybox()->SetPosition(s_Camera.v3Eye);

        RenderShadowMap();
        s_ViewportAfterShadowMap = CurrentViewport();
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s_iFramebufferAfterShadowMap);
        RenderCubeMap();
        s_ViewportAfterCubeMap = CurrentViewport();
        RenderCameraView();
        s_Frame = s_pTarget->ReadColor();
        s_vDepth = s_pTarget->ReadDepth();
        QORV::Test::SavePNG(s_Frame, "render-frame");

        // The sky box alone, as the camera sees it, with the air's glow over the limb.
        ClearTarget();
        const QORV::FrameContext frame = Frame();
        ObjectManager::GetInstance()->RenderSky(frame.view, frame);
        s_Sky = s_pTarget->ReadColor();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    static void TearDownTestSuite() { s_pTarget.reset(); }

    // Views in which two ways of drawing must give the same pixels.
    struct ComparedView
    {
        const char* pWhat;
        QORV::FrameView view;
    };
    static std::vector<ComparedView> ComparedViews();
    // Draws every view the old way and the new, and expects colour and depth to be
    // equal bit for bit. Returns the fragments that passed the depth test, old and new.
    static std::pair<double, double> ExpectSameDrawing(const std::function<void()>& useOldWay,
                                                       const std::function<void()>& useNewWay,
                                                       const std::vector<ComparedView>& vViews = ComparedViews());
    // The flight camera's lens at v3Eye, looking at v3At.
    static QORV::FrameView LookAt(glm::vec3 v3Eye, glm::vec3 v3At, glm::vec3 v3Up = glm::vec3(0.0f, 1.0f, 0.0f))
    {
        const glm::mat4 m4View = glm::lookAt(v3Eye, v3At, v3Up);
        const glm::mat4 m4Projection = glm::perspective(glm::radians(QORV::Scene::kFieldOfView), 1.6f,
                                                        QORV::ScenePlacement::kAstronautNear, QORV::Scene::kFar);
        return QORV::FrameView{v3Eye, m4View, m4Projection * m4View};
    }

    // The frame's record as the scene would begin it, seen from camera, with the cube
    // map in its slot as the cube pass leaves it.
    static QORV::FrameContext Frame(const QORV::Test::CameraPose& camera = s_Camera)
    {
        QORV::FrameContext frame = QORV::Scene::ReadFrameContext(
            QORV::FrameView{camera.v3Eye, camera.m4View, camera.m4ViewProjection});
        frame.glnCubeMapTextureID = EnvironmentCubeMap::GetInstance()->GetCubeMapTextureID();
        return frame;
    }

    static void RenderShadowMap()
    {
        ShadowMap::GetInstance()->UpdateMatrices(ObjectManager::GetInstance()->GetLight1()->GetPosition(), kOrigin);
        ShadowMap::GetInstance()->Render(Frame());
    }

    static void RenderCubeMap()
    {
        EnvironmentCubeMap::GetInstance()->Render(Frame(),
                                                  ObjectManager::GetInstance()->GetAstronaut()->GetReflectionCenter());
    }

    // Binds the target cleared to a colour that nothing in the scene has: any pixel left
    // with it was never drawn.
    static void ClearTarget() { s_pTarget->BindCleared(glm::vec4(1.0f, 0.0f, 1.0f, 0.0f)); }

    static void RenderCameraView(const QORV::Test::CameraPose& camera = s_Camera)
    {
        ClearTarget();
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        ObjectManager* pObjects = ObjectManager::GetInstance();
        const QORV::FrameContext frame = Frame(camera);
        pObjects->RenderScene(frame.view, frame);
        pObjects->RenderEnvironmentMapped(frame.view, frame);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, QORV::DisplaySettings::Width, QORV::DisplaySettings::Height);
    }

    static glm::vec3 Project(glm::vec3 v3World)
    {
        return QORV::Test::ProjectToWindow(s_Camera.m4ViewProjection, v3World, s_Frame.iWidth, s_Frame.iHeight);
    }

    static float DepthAt(const std::vector<float>& vDepth, int iX, int iY)
    {
        return vDepth[static_cast<size_t>(iY) * s_Frame.iWidth + iX];
    }

    static int ColourDistance(const Image& a, const Image& b, int iX, int iY)
    {
        int iDistance = 0;
        for (int c = 0; c < 3; ++c)
            iDistance += std::abs(int(a.At(iX, iY)[c]) - int(b.At(iX, iY)[c]));
        return iDistance;
    }

    static std::unique_ptr<QORV::Test::OffscreenTarget> s_pTarget;
    static QORV::Test::CameraPose s_Camera;
    static Viewport s_ViewportAfterShadowMap;
    static GLint s_iFramebufferAfterShadowMap;
    static Viewport s_ViewportAfterCubeMap;
    static Image s_Frame;
    static std::vector<float> s_vDepth;
    static Image s_Sky;
};

std::unique_ptr<QORV::Test::OffscreenTarget> SceneRenderingTest::s_pTarget;
QORV::Test::CameraPose SceneRenderingTest::s_Camera;
Viewport SceneRenderingTest::s_ViewportAfterShadowMap;
GLint SceneRenderingTest::s_iFramebufferAfterShadowMap = -1;
Viewport SceneRenderingTest::s_ViewportAfterCubeMap;
Image SceneRenderingTest::s_Frame;
std::vector<float> SceneRenderingTest::s_vDepth;
Image SceneRenderingTest::s_Sky;

TEST_F(SceneRenderingTest, SkyBoxFillsTheBackgroundBehindEveryObject)
{
    int iUndrawn = 0, iSkyPixels = 0, iSkyMismatches = 0, iBrightSkyPixels = 0;
    double dSkyLuminance = 0.0;
    for (int y = 0; y < s_Frame.iHeight; ++y)
        for (int x = 0; x < s_Frame.iWidth; ++x)
        {
            const std::uint8_t* p = s_Frame.At(x, y);
            iUndrawn += p[0] == 255 && p[1] == 0 && p[2] == 255;
            // The sky box lies at the far end of the depth range: depth 1 means no object
            // covers the pixel. Behind the earth the sky alone shows the air's glow at its
            // brightest.
            if (DepthAt(s_vDepth, x, y) == 1.0f)
            {
                ++iSkyPixels;
                iSkyMismatches += ColourDistance(s_Frame, s_Sky, x, y) > 3;
                const float fSkyLuminance = s_Sky.Luminance(x, y);
                dSkyLuminance += fSkyLuminance;
                iBrightSkyPixels += fSkyLuminance > 100.0f;
            }
        }
    const int iPixels = s_Frame.iWidth * s_Frame.iHeight;
    EXPECT_EQ(iUndrawn, 0) << "pixels still showing the clear colour";
    EXPECT_GT(iSkyPixels, iPixels / 4);
    EXPECT_LT(iSkyPixels, iPixels) << "no object was drawn";
    EXPECT_EQ(iSkyMismatches, 0) << "background pixels that are not the sky box";

    // A star field: dark on the whole, with scattered bright stars.
    EXPECT_LT(dSkyLuminance / iSkyPixels, 60.0);
    EXPECT_GT(iBrightSkyPixels, 20);
    EXPECT_LT(iBrightSkyPixels, iSkyPixels / 10);
}

// The kept models' faces take the sky behind them only where the box covers every
// direction from the eye within the faces' planes; elsewhere they are drawn whole.
TEST_F(SceneRenderingTest, SkyBoxSurroundsAnEyeInsideItAndWithinTheFacesPlanes)
{
    QORV::Skybox* pSkybox = ObjectManager::GetInstance()->GetSkybox();
    const glm::vec3 v3Centre(1.0f, 2.0f, 3.0f);
    pSkybox->SetPosition(v3Centre);
    const float fHalf = 35.0f; // the generated box's half side
    struct Case
    {
        const char* pWhat;
        glm::vec3 v3Eye;
        float fNear, fFar;
        bool bSurrounds;
    } const kCases[] = {
        {"at the centre", v3Centre, 0.001f, 100.0f, true},
        {"off centre, the far corner within reach", v3Centre + glm::vec3(20.0f, -10.0f, 5.0f), 0.001f, 100.0f, true},
        {"outside the box", v3Centre + glm::vec3(0.0f, fHalf + 1.0f, 0.0f), 0.001f, 100.0f, false},
        {"a side nearer than the near plane", v3Centre + glm::vec3(fHalf - 0.001f, 0.0f, 0.0f), 0.001f, 100.0f, false},
        {"a corner beyond the far plane", v3Centre + glm::vec3(-30.0f, -30.0f, -30.0f), 0.001f, 100.0f, false},
        {"the whole box beyond a short far plane", v3Centre, 0.001f, 50.0f, false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(pSkybox->SurroundsEye(c.v3Eye, c.fNear, c.fFar), c.bSurrounds) << c.pWhat;
    pSkybox->SetPosition(s_Camera.v3Eye);
}

struct SurfacePoint
{
    const char* pWhat;
    glm::vec3 v3World; // a point on the model, seen from the start pose
    float fTolerance;  // how far the surface seen there may lie from it
};

TEST_F(SceneRenderingTest, AstronautAndCapsuleAreDrawnLitWhereTheyProject)
{
    const SurfacePoint kPoints[] = {
        {"astronaut's chest", {0.0f, 0.84f, 1.41f}, 0.05f},
        {"capsule's cabin, right of the astronaut", {0.42f, 0.40f, 0.07f}, 0.05f},
        {"capsule's service module, left of the astronaut", {-0.40f, -0.28f, -0.25f}, 0.05f},
    };
    for (const SurfacePoint& point : kPoints)
    {
        const glm::vec3 v3Window = Project(point.v3World);
        const int iX = int(v3Window.x), iY = int(v3Window.y);
        ASSERT_TRUE(iX >= 0 && iX < s_Frame.iWidth && iY >= 0 && iY < s_Frame.iHeight) << point.pWhat;

        const float fDepth = DepthAt(s_vDepth, iX, iY);
        ASSERT_LT(fDepth, 1.0f) << point.pWhat << " is missing";
        const glm::vec3 v3Seen = QORV::Test::UnprojectFromWindow(
            s_Camera.m4ViewProjection, glm::vec3(iX + 0.5f, iY + 0.5f, fDepth), s_Frame.iWidth, s_Frame.iHeight);
        EXPECT_LT(glm::distance(v3Seen, point.v3World), point.fTolerance)
            << point.pWhat << ": the surface seen there lies at " << v3Seen.x << ", " << v3Seen.y << ", " << v3Seen.z;
        EXPECT_GT(s_Frame.MeanLuminance(iX - 3, iY - 3, 7, 7), 40.0f) << point.pWhat << " is not lit";
        EXPECT_GT(ColourDistance(s_Frame, s_Sky, iX, iY), 30) << point.pWhat << " looks like the sky";
    }
}

// The same surface in two frames of one view: pixels whose depth differs (the astronaut
// itself, or the sky) are left out. Darkened pixels are painted red into pMarked.
struct ShadowComparison
{
    int iSameSurface = 0;
    int iDarkened = 0;
    int iBrightened = 0;
    int iDarkenedInFrontOf = 0; // darkened points nearer the light (larger z) than fCasterZ
    int iDarkenedAlone = 0;     // darkened pixels with at most one darkened 4-neighbour
};

ShadowComparison CompareSameSurface(const Image& now, const std::vector<float>& vDepthNow, const Image& lit,
                                    const std::vector<float>& vDepthLit, const glm::mat4& m4ViewProjection,
                                    float fCasterZ, Image* pMarked)
{
    const int iWidth = now.iWidth, iHeight = now.iHeight;
    auto Index = [&](int x, int y) { return static_cast<size_t>(y) * iWidth + x; };
    std::vector<char> vDarkened(static_cast<size_t>(iWidth) * iHeight, 0);
    ShadowComparison result;
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
        {
            const float fDepth = vDepthLit[Index(x, y)];
            if (fDepth == 1.0f || std::abs(fDepth - vDepthNow[Index(x, y)]) > 1e-6f)
                continue;
            ++result.iSameSurface;
            const float fLit = lit.Luminance(x, y);
            const float fNow = now.Luminance(x, y);
            result.iBrightened += fNow > fLit + 8.0f;
            if (fLit > 30.0f && fNow < 0.6f * fLit)
            {
                ++result.iDarkened;
                vDarkened[Index(x, y)] = 1;
                const glm::vec3 v3World = QORV::Test::UnprojectFromWindow(
                    m4ViewProjection, glm::vec3(x + 0.5f, y + 0.5f, fDepth), iWidth, iHeight);
                result.iDarkenedInFrontOf += v3World.z > fCasterZ;
                if (pMarked != nullptr)
                {
                    std::uint8_t* p = &pMarked->vRGBA[Index(x, y) * 4];
                    p[0] = 255;
                    p[1] = p[2] = 0;
                }
            }
        }
    for (int y = 1; y < iHeight - 1; ++y)
        for (int x = 1; x < iWidth - 1; ++x)
            if (vDarkened[Index(x, y)] != 0)
                result.iDarkenedAlone += vDarkened[Index(x - 1, y)] + vDarkened[Index(x + 1, y)] +
                                             vDarkened[Index(x, y - 1)] + vDarkened[Index(x, y + 1)] <=
                                         1;
    return result;
}

// Fills the shadow map with the far depth: nothing is in shadow.
void ClearShadowMap()
{
    const GLuint glnFramebufferID = QORV::Test::BindDepthOnlyFramebuffer(ShadowMap::GetInstance()->GetDepthTextureID());
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &glnFramebufferID);
}

TEST_F(SceneRenderingTest, AstronautsShadowDarkensTheCapsuleBehindItWithoutAcne)
{
    // From the start pose most of the shadow hides behind the astronaut; from the left,
    // low down, it lies open on the capsule's side.
    QORV::Test::CameraPose left;
    left.v3Eye = glm::vec3(-1.2f, 0.3f, 2.0f);
    left.m4View = glm::lookAt(left.v3Eye, glm::vec3(0.0f, 0.4f, 0.5f), glm::vec3(0.0f, 1.0f, 0.0f));
    left.m4ViewProjection = glm::perspective(glm::radians(45.0f), 1.6f, 0.1f, 1000.0f) * left.m4View;
    RenderCameraView(left);
    const Image leftFrame = s_pTarget->ReadColor();
    const std::vector<float> vLeftDepth = s_pTarget->ReadDepth();
    QORV::Test::SavePNG(leftFrame, "render-left-view");

    QORV::TexturedModel* pAstronaut = ObjectManager::GetInstance()->GetAstronaut();
    const glm::vec3 v3AstronautPosition = pAstronaut->GetPosition();
    // Far off to the side: out of both views and out of the light's frustum.
    pAstronaut->SetPosition(500.0f, 0.0f, 0.0f);
    RenderShadowMap();
    RenderCameraView(s_Camera);
    const Image startWithout = s_pTarget->ReadColor();
    const std::vector<float> vStartWithoutDepth = s_pTarget->ReadDepth();
    RenderCameraView(left);
    const Image leftWithout = s_pTarget->ReadColor();
    const std::vector<float> vLeftWithoutDepth = s_pTarget->ReadDepth();
    ClearShadowMap();
    RenderCameraView(left);
    const Image leftUnshadowed = s_pTarget->ReadColor();
    const std::vector<float> vLeftUnshadowedDepth = s_pTarget->ReadDepth();
    pAstronaut->SetPosition(v3AstronautPosition);
    RenderShadowMap();
    QORV::Test::SavePNG(startWithout, "render-frame-without-astronaut");

    Image startMarked = s_Frame, leftMarked = leftFrame;
    const ShadowComparison start = CompareSameSurface(s_Frame, s_vDepth, startWithout, vStartWithoutDepth,
                                                      s_Camera.m4ViewProjection, v3AstronautPosition.z, &startMarked);
    const ShadowComparison side = CompareSameSurface(leftFrame, vLeftDepth, leftWithout, vLeftWithoutDepth,
                                                     left.m4ViewProjection, v3AstronautPosition.z, &leftMarked);
    QORV::Test::SavePNG(startMarked, "render-shadow-of-astronaut");
    QORV::Test::SavePNG(leftMarked, "render-left-view-shadow-of-astronaut");

    EXPECT_GT(start.iSameSurface, 10000);
    EXPECT_GT(start.iDarkened, 500) << "no visible shadow of the astronaut from the start pose";
    EXPECT_GT(side.iDarkened, 20000) << "no visible shadow of the astronaut from the left";
    for (const ShadowComparison& view : {start, side})
    {
        EXPECT_LT(view.iBrightened, view.iSameSurface / 1000) << "the astronaut brightens what it should only shade";
        // The light is in front of the astronaut: its shadow falls behind it, never in front.
        EXPECT_EQ(view.iDarkenedInFrontOf, 0);
        // A shadow is a solid silhouette; acne and a shadow map that does not fit are speckle.
        EXPECT_LT(view.iDarkenedAlone, view.iDarkened / 50);
    }

    // The capsule shading itself: the same frame against one with an empty shadow map.
    const ShadowComparison self = CompareSameSurface(leftWithout, vLeftWithoutDepth, leftUnshadowed,
                                                     vLeftUnshadowedDepth, left.m4ViewProjection, 1000.0f, nullptr);
    EXPECT_GT(self.iSameSurface, 100000);
    EXPECT_LT(self.iDarkenedAlone, self.iSameSurface / 1000) << "speckled self-shadowing: shadow acne";
}

TEST_F(SceneRenderingTest, ShadowPassStoresTheCastersDepthsAndRestoresTheScreenViewport)
{
    EXPECT_TRUE(s_ViewportAfterShadowMap.IsScreen())
        << s_ViewportAfterShadowMap.a[2] << " x " << s_ViewportAfterShadowMap.a[3];

    EXPECT_EQ(s_iFramebufferAfterShadowMap, 0);

    ShadowMap* pShadowMap = ShadowMap::GetInstance();

    // The light's central ray runs through the astronaut's torso before it reaches the
    // capsule at the target. With front faces culled the depth kept there is that of
    // the torso's far side: behind its front (z 1.40) and in front of the target.
    auto DepthOnCentralRay = [&](float fWorldZ) {
        const glm::vec3 v3Eye = 0.25f * ObjectManager::GetInstance()->GetLight1()->GetPosition();
        const glm::vec4 v4 = pShadowMap->GetShadowMatrix() * glm::vec4(v3Eye * (fWorldZ / v3Eye.z), 1.0f);
        return v4.z / v4.w;
    };
    const float fTorsoFront = DepthOnCentralRay(1.40f);
    const float fTarget = DepthOnCentralRay(0.0f);
    const int iHalf = 8;
    const std::vector<float> vCentre = QORV::Test::ReadDepthTexture(pShadowMap->GetDepthTextureID(),
                                                                    ShadowMap::Size / 2 - iHalf,
                                                                    ShadowMap::Size / 2 - iHalf, 2 * iHalf, 2 * iHalf);
    for (float fDepth : vCentre)
    {
        EXPECT_GT(fDepth, fTorsoFront);
        EXPECT_LT(fDepth, fTarget);
    }
    // Above the horizon the light sees nothing: the cleared depth stays.
    const std::vector<float> vTop = QORV::Test::ReadDepthTexture(pShadowMap->GetDepthTextureID(), ShadowMap::Size / 2,
                                                                 ShadowMap::Size - 2 * iHalf, 2 * iHalf, 2 * iHalf);
    for (float fDepth : vTop)
        EXPECT_EQ(fDepth, 1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneRenderingTest, CubeMapFacesShowWhatLiesInTheirDirection)
{
    EXPECT_TRUE(s_ViewportAfterCubeMap.IsScreen())
        << s_ViewportAfterCubeMap.a[2] << " x " << s_ViewportAfterCubeMap.a[3];

    const glm::vec3 v3Centre = ObjectManager::GetInstance()->GetAstronaut()->GetReflectionCenter();
    QORV::TexturedModel* pMoon = ObjectManager::GetInstance()->GetMoon();
    const glm::vec3 v3MoonPosition = pMoon->GetPosition();

    RenderCubeMap();
    const std::vector<std::uint8_t> vPlusXBefore = ReadCubeFace(0);
    const std::vector<std::uint8_t> vMinusXBefore = ReadCubeFace(1);

    // The moon as a marker: along +x from the centre, a little above it and towards +z,
    // so that a face turned or mirrored puts it in another quadrant. Far enough away
    // to cover only part of the face.
    const glm::vec3 v3Marker = glm::vec3(12.0f, 3.6f, 3.0f);
    pMoon->SetPosition(v3Centre + v3Marker);
    RenderCubeMap();
    const std::vector<std::uint8_t> vPlusXAfter = ReadCubeFace(0);
    const std::vector<std::uint8_t> vMinusXAfter = ReadCubeFace(1);
    pMoon->SetPosition(v3MoonPosition);
    RenderCubeMap();
    QORV::Test::SavePNG(CubeMapPanorama(), "render-cubemap-panorama");

    const ChangedTexels onPlusX = FindChanges(vPlusXBefore, vPlusXAfter);
    const glm::vec2 v2Expected = CubeFaceTexel(0, v3Marker);
    EXPECT_GT(onPlusX.iCount, 2000) << "the moon does not appear on face +X";
    EXPECT_LT(glm::distance(onPlusX.v2Centre, v2Expected), 24.0f)
        << "moon drawn at " << onPlusX.v2Centre.x << ", " << onPlusX.v2Centre.y << " instead of " << v2Expected.x
        << ", " << v2Expected.y;

    // Face -X only loses the moon from its old place, far off along -x (a disc of about
    // 40 texels' radius, whose bounding box corners lie 57 away); nothing of the marker shows there.
    const ChangedTexels onMinusX = FindChanges(vMinusXBefore, vMinusXAfter);
    const glm::vec2 v2OldMoon = CubeFaceTexel(1, v3MoonPosition - v3Centre);
    EXPECT_GT(onMinusX.iCount, 0) << "the moon was not on face -X";
    EXPECT_LT(glm::distance(onMinusX.v2Centre, v2OldMoon), 8.0f);
    EXPECT_LT(glm::distance(onMinusX.v2Min, v2OldMoon), 64.0f);
    EXPECT_LT(glm::distance(onMinusX.v2Max, v2OldMoon), 64.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneRenderingTest, VisorShowsTheReflectedSceneFromTheCubeMap)
{
    RenderCubeMap();
    auto RenderVisorOnly = [] {
        s_pTarget->BindCleared(glm::vec4(0.0f));
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        const QORV::FrameContext frame = Frame();
        ObjectManager::GetInstance()->RenderEnvironmentMapped(frame.view, frame);
        return s_pTarget->ReadColor();
    };
    const Image visor = RenderVisorOnly();

    // The same visor once more, with every face back at the cube map's first-use grey.
    const std::vector<std::uint8_t> vGrey(static_cast<size_t>(kFaceSize) * kFaceSize * 4, 128);
    glBindTexture(GL_TEXTURE_CUBE_MAP, EnvironmentCubeMap::GetInstance()->GetCubeMapTextureID());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int iFace = 0; iFace < 6; ++iFace)
        glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + iFace, 0, 0, 0, kFaceSize, kFaceSize, GL_RGBA,
                        GL_UNSIGNED_BYTE, vGrey.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    const Image greyVisor = RenderVisorOnly();
    RenderCubeMap();

    const glm::vec3 v3Centre = Project(ObjectManager::GetInstance()->GetAstronaut()->GetReflectionCenter());
    int iVisorPixels = 0, iNearCentre = 0;
    double dFromGrey = 0.0, dFromFrame = 0.0;
    for (int y = 0; y < visor.iHeight; ++y)
        for (int x = 0; x < visor.iWidth; ++x)
        {
            if (visor.At(x, y)[3] == 0)
                continue;
            ++iVisorPixels;
            iNearCentre += std::abs(x - int(v3Centre.x)) < 40 && std::abs(y - int(v3Centre.y)) < 40;
            dFromGrey += ColourDistance(visor, greyVisor, x, y) / 3.0;
            dFromFrame += ColourDistance(visor, s_Frame, x, y) / 3.0;
        }
    ASSERT_GT(iVisorPixels, 1000);
    EXPECT_GT(iNearCentre, 100) << "the visor is not where the reflection centre projects";
    EXPECT_LT(dFromFrame / iVisorPixels, 1.0) << "the frame's visor is not the mirrored cube map";
    EXPECT_GT(dFromGrey / iVisorPixels, 12.0) << "the visor still shows the first-use grey";
}

// The suit from every side and up close, where its meshes overlap most, the six
// cube-map faces from the visor, whose eye sits among the meshes, and the earth's limb
// with the sky over it.
std::vector<SceneRenderingTest::ComparedView> SceneRenderingTest::ComparedViews()
{
    const glm::vec3 v3Chest = QORV::ScenePlacement::kAstronaut.v3Position + glm::vec3(0.0f, 0.8f, 0.0f);
    std::vector<ComparedView> vViews = {
        {"flight start", {s_Camera.v3Eye, s_Camera.m4View, s_Camera.m4ViewProjection}},
        {"chest up close", LookAt(v3Chest + glm::vec3(0.05f, 0.1f, 0.6f), v3Chest)},
        {"left side", LookAt(v3Chest + glm::vec3(-0.9f, 0.2f, 0.1f), v3Chest)},
        {"from behind and above", LookAt(v3Chest + glm::vec3(0.2f, 0.7f, -0.8f), v3Chest)},
        {"boots from below", LookAt(v3Chest + glm::vec3(0.3f, -1.4f, 0.5f), v3Chest - glm::vec3(0.0f, 0.6f, 0.0f))},
    };
    const glm::vec3 v3Visor = ObjectManager::GetInstance()->GetAstronaut()->GetReflectionCenter();
    for (int iFace = 0; iFace < 6; ++iFace)
        vViews.push_back({"a cube face from the visor", EnvironmentCubeMap::FaceView(v3Visor, iFace)});
    vViews.push_back({"the earth's limb past the suit",
                      LookAt(v3Chest + glm::vec3(0.4f, 0.3f, 1.6f), v3Chest + glm::vec3(0.0f, -1.0f, -2.0f))});
    return vViews;
}

std::pair<double, double> SceneRenderingTest::ExpectSameDrawing(const std::function<void()>& useOldWay,
                                                                const std::function<void()>& useNewWay,
                                                                const std::vector<ComparedView>& vViews)
{
    GLuint glnQuery = 0;
    glGenQueries(1, &glnQuery);
    const auto drawCounted = [&](const ComparedView& view, Image& image, std::vector<float>& vDepth) {
        glBeginQuery(GL_SAMPLES_PASSED, glnQuery);
        RenderCameraView({view.view.v3Eye, view.view.m4View, view.view.m4ViewProjection});
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint nPassed = 0;
        glGetQueryObjectuiv(glnQuery, GL_QUERY_RESULT, &nPassed);
        image = s_pTarget->ReadColor();
        vDepth = s_pTarget->ReadDepth();
        return static_cast<double>(nPassed);
    };
    double dOldPassed = 0.0, dNewPassed = 0.0;
    long nCovered = 0;
    for (const ComparedView& view : vViews)
    {
        Image oldWay, newWay;
        std::vector<float> vOldDepth, vNewDepth;
        useOldWay();
        dOldPassed += drawCounted(view, oldWay, vOldDepth);
        useNewWay();
        dNewPassed += drawCounted(view, newWay, vNewDepth);
        nCovered += std::count_if(vOldDepth.begin(), vOldDepth.end(), [](float f) { return f < 1.0f; });
        int iDiffering = 0;
        for (size_t i = 0; i < oldWay.vRGBA.size(); ++i)
            iDiffering += oldWay.vRGBA[i] != newWay.vRGBA[i];
        EXPECT_EQ(iDiffering, 0) << view.pWhat << ": colour bytes that differ";
        EXPECT_TRUE(vOldDepth == vNewDepth) << view.pWhat << ": the depths differ";
    }
    glDeleteQueries(1, &glnQuery);
    // Views of empty sky would match trivially: together they show the models widely.
    EXPECT_GT(nCovered, static_cast<long>(vViews.size()) * s_Frame.iWidth * s_Frame.iHeight / 10);
    return {dOldPassed, dNewPassed};
}

// Drawing each lit model's meshes nearest first must change no pixel, bit for bit, and
// must pay: counted, at least half a percent fewer fragments pass the depth test (the
// suit's nested parts come first wherever they are clear of what lies behind them).
TEST_F(SceneRenderingTest, NearestFirstDrawsExactlyWhatTheFileOrderDraws)
{
    ObjectManager* pObjects = ObjectManager::GetInstance();
    const auto [dFilePassed,
                dNearestPassed] = ExpectSameDrawing([&] { pObjects->SetMeshOrder(QORV::MeshOrder::File); },
                                                    [&] { pObjects->SetMeshOrder(QORV::MeshOrder::NearestFirst); });
    EXPECT_LT(dNearestPassed, 0.995 * dFilePassed) << "nearest first shades about as many fragments";
    std::cout << "fragments passing the depth test, nearest first / file order: " << dNearestPassed / dFilePassed
              << std::endl;
}

// Drawing the scene front to back (the sky box last, behind everything) must show
// exactly what drawing it back to front shows, bit for bit, and must pay: the earth
// and the sky pass the depth test only where they show.
TEST_F(SceneRenderingTest, FrontToBackDrawsExactlyWhatBackToFrontDraws)
{
    ObjectManager* pObjects = ObjectManager::GetInstance();
    const auto [dBackPassed,
                dFrontPassed] = ExpectSameDrawing([&] { pObjects->SetSceneOrder(QORV::SceneOrder::BackToFront); },
                                                  [&] { pObjects->SetSceneOrder(QORV::SceneOrder::FrontToBack); });
    EXPECT_LT(dFrontPassed, 0.9 * dBackPassed) << "front to back shades about as many fragments";
    std::cout << "fragments passing the depth test, front to back / back to front: " << dFrontPassed / dBackPassed
              << std::endl;
}

// Leaving out the meshes wholly outside a view must change no pixel, bit for bit, and
// must pay: looking up at the sky alone, only the sky box's and the visor's triangles
// are left to the renderer.
TEST_F(SceneRenderingTest, MeshesOutsideTheViewLeftOutDrawExactlyWhatTheyDraw)
{
    ObjectManager* pObjects = ObjectManager::GetInstance();
    const glm::vec3 v3Eye = s_Camera.v3Eye;
    const ComparedView skyAlone{"the sky overhead",
                                LookAt(v3Eye, v3Eye + glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f))};
    std::vector<ComparedView> vViews = ComparedViews();
    vViews.push_back(skyAlone);
    ExpectSameDrawing([&] { pObjects->SetViewCulling(QORV::ViewCulling::Off); },
                      [&] { pObjects->SetViewCulling(QORV::ViewCulling::On); }, vViews);

    GLuint glnQuery = 0;
    glGenQueries(1, &glnQuery);
    const auto countPrimitives = [&](QORV::ViewCulling eCulling) {
        pObjects->SetViewCulling(eCulling);
        glBeginQuery(GL_PRIMITIVES_GENERATED, glnQuery);
        RenderCameraView({skyAlone.view.v3Eye, skyAlone.view.m4View, skyAlone.view.m4ViewProjection});
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint nPrimitives = 0;
        glGetQueryObjectuiv(glnQuery, GL_QUERY_RESULT, &nPrimitives);
        return nPrimitives;
    };
    const GLuint nAll = countPrimitives(QORV::ViewCulling::Off);
    const GLuint nLeft = countPrimitives(QORV::ViewCulling::On);
    glDeleteQueries(1, &glnQuery);
    EXPECT_LT(nLeft, nAll / 2) << "the meshes outside the view are still drawn";
    std::cout << "triangles drawn looking up, meshes outside left out / all: " << nLeft << " / " << nAll << std::endl;
}
} // namespace
