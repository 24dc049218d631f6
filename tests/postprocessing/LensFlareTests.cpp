// The sun and lens flares: whether they are drawn for a table of light positions
// (crafted view-projection matrices put the light where each case needs it), what
// Present shows then, the GL state a call leaves, the picture of a centred sun and
// of an off-centre one, and the scene hiding the sun.
#include "PostProcessingFixture.h"

#include "QORV_DisplaySettings.h"
#include "QORV_GaussShader1.h"
#include "QORV_LensFlareShader.h"
#include "QORV_ObjectManager.h"
#include "QORV_PostProcessingEffects.h"
#include "QORV_ShadowMap.h"
#include "QORV_SimpleTextureShader.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace
{

using namespace QORV;
using namespace QORV::Test;

// A view-projection matrix that takes the scene's light to the given clip coordinates.
glm::mat4 LightToClip(glm::vec4 v4Clip)
{
    const glm::vec3 v3Light = ObjectManager::GetInstance()->GetLight1()->GetPosition();
    glm::mat4 m4ToClip(1.0f);
    m4ToClip[3] = v4Clip;
    return m4ToClip * glm::translate(glm::mat4(1.0f), -v3Light);
}

struct GLStateSnapshot
{
    GLint iFramebuffer = 0, iRenderbuffer = 0, iProgram = 0, iBlendSrc = 0, iBlendDst = 0, iTexture = 0;
    GLint aiViewport[4] = {};
    GLfloat afClearColor[4] = {};
    GLboolean bBlend = GL_FALSE;

    static GLStateSnapshot Take()
    {
        GLStateSnapshot state;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &state.iFramebuffer);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &state.iRenderbuffer);
        glGetIntegerv(GL_CURRENT_PROGRAM, &state.iProgram);
        glGetIntegerv(GL_BLEND_SRC_RGB, &state.iBlendSrc);
        glGetIntegerv(GL_BLEND_DST_RGB, &state.iBlendDst);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &state.iTexture);
        glGetIntegerv(GL_VIEWPORT, state.aiViewport);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, state.afClearColor);
        state.bBlend = glIsEnabled(GL_BLEND);
        return state;
    }

    bool operator==(const GLStateSnapshot& other) const
    {
        return iFramebuffer == other.iFramebuffer && iRenderbuffer == other.iRenderbuffer &&
               iProgram == other.iProgram && iBlendSrc == other.iBlendSrc && iBlendDst == other.iBlendDst &&
               iTexture == other.iTexture && std::equal(aiViewport, aiViewport + 4, other.aiViewport) &&
               std::equal(afClearColor, afClearColor + 4, other.afClearColor) && bBlend == other.bBlend;
    }
};

std::ostream& operator<<(std::ostream& os, const GLStateSnapshot& s)
{
    return os << "{framebuffer " << s.iFramebuffer << ", renderbuffer " << s.iRenderbuffer << ", program " << s.iProgram
              << ", blend " << int(s.bBlend) << " " << s.iBlendSrc << "/" << s.iBlendDst << ", texture " << s.iTexture
              << ", viewport " << s.aiViewport[0] << "," << s.aiViewport[1] << "," << s.aiViewport[2] << ","
              << s.aiViewport[3] << "}";
}

// Pixels where the first image is darker than the second by more than one level.
size_t CountDarker(const Image& image, const Image& reference)
{
    size_t nDarker = 0;
    for (size_t i = 0; i < image.vRGBA.size(); ++i)
        if (i % 4 != 3 && int(image.vRGBA[i]) + 1 < int(reference.vRGBA[i]))
            ++nDarker;
    return nDarker;
}

// Mean of (image - reference) luminance over a rectangle clipped to the image.
float MeanGain(const Image& image, const Image& reference, int iX, int iY, int iW, int iH)
{
    const int iX0 = std::max(iX, 0), iY0 = std::max(iY, 0);
    const int iX1 = std::min(iX + iW, image.iWidth), iY1 = std::min(iY + iH, image.iHeight);
    if (iX1 <= iX0 || iY1 <= iY0)
        return 0.0f;
    return image.MeanLuminance(iX0, iY0, iX1 - iX0, iY1 - iY0) -
           reference.MeanLuminance(iX0, iY0, iX1 - iX0, iY1 - iY0);
}

class LensFlares : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsurePostProcessing();
        m_pPostProcessing = PostProcessingEffects::GetInstance();
    }

    // A dark scene with a dim coloured patch, bloomed; the lens-flare target is
    // filled with magenta so that a picture taken from it cannot pass for the bloom.
    void PrepareFrame()
    {
        PaintSceneTarget(glm::vec3(0.03f, 0.03f, 0.06f));
        PaintSquare(m_pPostProcessing->GetTargets().scene.glnFramebufferID, 100, 100, 60, glm::vec3(0.2f, 0.4f, 0.1f));
        m_pPostProcessing->RenderBloom(ChainFrame());
        PaintSquare(m_pPostProcessing->GetTargets().lensFlare.glnFramebufferID, 0, 0,
                    std::max(DisplaySettings::Width, DisplaySettings::Height), glm::vec3(1.0f, 0.0f, 1.0f));
    }

    // The flares through m4ViewProjection, recorded in the frame that Present then shows.
    bool RenderFlares(glm::mat4 m4ViewProjection)
    {
        m_Frame = FrameThrough(m4ViewProjection);
        return m_pPostProcessing->RenderLensFlares(m_Frame);
    }

    // Present into the window as the Scene does after a cleared window, read back.
    Image PresentAndReadWindow()
    {
        glDisable(GL_BLEND);
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_pPostProcessing->Present(m_Frame);
        glReadBuffer(GL_BACK);
        return ReadPixels(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    }

    PostProcessingEffects* m_pPostProcessing = nullptr;
    FrameContext m_Frame;
};

struct VisibilityCase
{
    const char* pName;
    glm::vec4 v4Clip;
    bool bDrawn;
};

const VisibilityCase kVisibility[] = {
    {"Centre", {0.0f, 0.0f, 0.5f, 1.0f}, true},
    {"JustInsideTheCorner", {0.99f, -0.99f, 0.5f, 1.0f}, true},
    {"BeyondTheFarPlane", {0.2f, 0.2f, 3.0f, 1.0f}, true},
    {"RightEdge", {1.0f, 0.0f, 0.5f, 1.0f}, false},
    {"LeftEdge", {-1.0f, 0.3f, 0.5f, 1.0f}, false},
    {"TopEdge", {0.2f, 1.0f, 0.5f, 1.0f}, false},
    {"BottomEdge", {0.0f, -1.0f, 0.5f, 1.0f}, false},
    {"EdgeAfterTheDivision", {2.0f, 0.0f, 1.0f, 2.0f}, false},
    {"OffScreen", {0.0f, 1.5f, 0.5f, 1.0f}, false},
    {"BehindTheCamera", {0.2f, 0.2f, -0.5f, 1.0f}, false},
    {"BehindWithNegativeW", {-0.2f, -0.2f, -0.5f, -1.0f}, false},
    {"ClipZZero", {0.2f, 0.2f, 0.0f, 1.0f}, false},
    {"WZeroAtTheCentre", {0.0f, 0.0f, 0.5f, 0.0f}, false},
    {"WZeroOffCentre", {0.5f, 0.5f, 0.5f, 0.0f}, false},
};

class LensFlareVisibility : public LensFlares, public testing::WithParamInterface<VisibilityCase>
{
};

TEST_P(LensFlareVisibility, DrawsOnlyForALightOnScreenInFrontAndPresentShowsTheMatchingTarget)
{
    PrepareFrame();
    // Somebody else's state: it must survive a call that draws nothing.
    glBindFramebuffer(GL_FRAMEBUFFER, m_pPostProcessing->GetTargets().blur1.glnFramebufferID);
    glViewport(5, 6, 70, 80);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(GaussShader1::GetInstance()->GetProgramID());
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    const GLStateSnapshot before = GLStateSnapshot::Take();

    const bool bDrawn = RenderFlares(LightToClip(GetParam().v4Clip));

    const GLStateSnapshot after = GLStateSnapshot::Take();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(bDrawn, GetParam().bDrawn);
    if (GetParam().bDrawn)
    {
        EXPECT_EQ(after.iFramebuffer, 0);
        EXPECT_EQ(after.iRenderbuffer, 0);
        EXPECT_FALSE(after.bBlend);
    }
    else
    {
        EXPECT_EQ(after, before) << "before " << before;
    }

    const Image window = PresentAndReadWindow();
    const Image bloom = ReadTexture(m_pPostProcessing->GetTargets().bloom.glnTextureID);
    const Image lensFlare = ReadTexture(m_pPostProcessing->GetTargets().lensFlare.glnTextureID);
    EXPECT_LE(MaxChannelDifference(window, GetParam().bDrawn ? lensFlare : bloom), 1)
        << "Present shows the wrong target";
    if (GetParam().bDrawn)
    {
        EXPECT_EQ(CountDarker(lensFlare, bloom), 0u) << "a sprite darkened the bloom image";
        EXPECT_GT(MaxChannelDifference(lensFlare, bloom), 100) << "the sun added no light";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(LightPositions, LensFlareVisibility, testing::ValuesIn(kVisibility),
                         [](const testing::TestParamInfo<VisibilityCase>& info) { return info.param.pName; });

TEST_F(LensFlares, SunAtTheCentreIsBrightestThereAndSymmetric)
{
    PrepareFrame();
    PaintSceneTarget(glm::vec3(0.0f));
    m_pPostProcessing->RenderBloom(ChainFrame());
    ASSERT_TRUE(RenderFlares(LightToClip({0.0f, 0.0f, 0.5f, 1.0f})));
    const Image image = ReadTexture(m_pPostProcessing->GetTargets().lensFlare.glnTextureID);
    SavePNG(image, "postprocessing-sun-centre");

    const int iW = image.iWidth, iH = image.iHeight;
    // Every sprite sits on the centre: mirrored left-right and top-bottom the
    // picture is the same (compared in small blocks: the sprite art is drawn with
    // irregular rays and is not exactly symmetric), and no block is brighter than the central one.
    const int iCell = 8;
    float fMaxAsymmetry = 0.0f;
    for (int iY = 0; iY + iCell <= iH / 2; iY += iCell)
        for (int iX = 0; iX + iCell <= iW / 2; iX += iCell)
        {
            const float fHere = image.MeanLuminance(iX, iY, iCell, iCell);
            for (const float fMirror : {image.MeanLuminance(iW - iX - iCell, iY, iCell, iCell),
                                        image.MeanLuminance(iX, iH - iY - iCell, iCell, iCell),
                                        image.MeanLuminance(iW - iX - iCell, iH - iY - iCell, iCell, iCell)})
                fMaxAsymmetry = std::max(fMaxAsymmetry, std::abs(fHere - fMirror));
        }
    EXPECT_LE(fMaxAsymmetry, 20.0f);
    // The light's centre of mass is the picture's centre.
    double dSum = 0.0, dSumX = 0.0, dSumY = 0.0;
    for (int iY = 0; iY < iH; ++iY)
        for (int iX = 0; iX < iW; ++iX)
        {
            const double dLight = image.Luminance(iX, iY);
            dSum += dLight;
            dSumX += dLight * (iX + 0.5);
            dSumY += dLight * (iY + 0.5);
        }
    ASSERT_GT(dSum, 0.0);
    EXPECT_NEAR(dSumX / dSum, iW / 2.0, 1.5);
    EXPECT_NEAR(dSumY / dSum, iH / 2.0, 1.5);

    const int iBlock = 16;
    const float fCentre = image.MeanLuminance(iW / 2 - iBlock / 2, iH / 2 - iBlock / 2, iBlock, iBlock);
    EXPECT_GT(fCentre, 200.0f);
    for (int iY = 0; iY + iBlock <= iH; iY += iBlock)
        for (int iX = 0; iX + iBlock <= iW; iX += iBlock)
            EXPECT_LE(image.MeanLuminance(iX, iY, iBlock, iBlock), fCentre + 1.0f) << "block at " << iX << "," << iY;
    // The glow falls off towards the corners.
    EXPECT_LT(image.MeanLuminance(0, 0, iBlock, iBlock), fCentre / 4.0f);
}

TEST_F(LensFlares, FlaresLieAlongTheLineThroughTheCentreMirroredBeyondIt)
{
    PaintSceneTarget(glm::vec3(0.0f));
    m_pPostProcessing->RenderBloom(ChainFrame());
    const glm::vec2 v2Sun(0.4f, 0.3f);
    ASSERT_TRUE(RenderFlares(LightToClip({v2Sun.x, v2Sun.y, 0.5f, 1.0f})));
    const Image bloom = ReadTexture(m_pPostProcessing->GetTargets().bloom.glnTextureID);
    const Image image = ReadTexture(m_pPostProcessing->GetTargets().lensFlare.glnTextureID);
    SavePNG(image, "postprocessing-sun-off-centre");

    const auto ToPixel = [&](glm::vec2 v2Ndc) {
        return glm::ivec2(int((v2Ndc.x * 0.5f + 0.5f) * image.iWidth), int((v2Ndc.y * 0.5f + 0.5f) * image.iHeight));
    };
    // The sun lights its own place; the three mirrored flares beyond the centre lie
    // outside its glow, each adds light at its own place, while the mirror place of
    // the sun's glow off that line stays dark.
    const glm::ivec2 v2SunPixel = ToPixel(v2Sun);
    EXPECT_GT(MeanGain(image, bloom, v2SunPixel.x - 8, v2SunPixel.y - 8, 16, 16), 150.0f);
    for (float fFactor : {-0.8f, -1.0f, -2.0f})
    {
        const glm::ivec2 v2Pixel = ToPixel(v2Sun * fFactor);
        EXPECT_GT(MeanGain(image, bloom, v2Pixel.x - 6, v2Pixel.y - 6, 12, 12), 3.0f) << "factor " << fFactor;
    }
    const glm::ivec2 v2OffLine = ToPixel(glm::vec2(-0.9f, 0.8f));
    EXPECT_LT(MeanGain(image, bloom, v2OffLine.x - 6, v2OffLine.y - 6, 12, 12), 2.0f);
}

// The half size the program states for its sprites is the one the flare program
// draws: a white sprite on an open sky, once at the sun's scale and once at a flare's,
// read back and measured.
TEST_F(LensFlares, SpriteHalfSizeIsTheSizeTheFlareProgramDraws)
{
    GLuint glnWhiteTextureID = 0, glnSkyDepthTextureID = 0;
    const GLubyte aubWhite[4] = {255, 255, 255, 255};
    const GLfloat fSkyDepth = 1.0f;
    glGenTextures(1, &glnWhiteTextureID);
    glBindTexture(GL_TEXTURE_2D, glnWhiteTextureID);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, aubWhite);
    glGenTextures(1, &glnSkyDepthTextureID);
    glBindTexture(GL_TEXTURE_2D, glnSkyDepthTextureID);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &fSkyDepth);
    glBindTexture(GL_TEXTURE_2D, 0);

    const int iW = DisplaySettings::Width, iH = DisplaySettings::Height;
    // The sun (scale 1 by the flare program's meaning) and the smallest flare's scale.
    for (const float fScale : {1.0f, 0.05f})
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_pPostProcessing->GetTargets().lensFlare.glnFramebufferID);
        glViewport(0, 0, iW, iH);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        LensFlareShader::GetInstance()->Render(m_pPostProcessing->GetScreenQuad(), glm::vec4(0.0f, 0.0f, 0.5f, 1.0f),
                                               glm::vec2(0.0f), fScale, glm::vec4(1.0f), glnWhiteTextureID,
                                               glnSkyDepthTextureID);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const Image image = ReadTexture(m_pPostProcessing->GetTargets().lensFlare.glnTextureID);
        SavePNG(image, fScale == 1.0f ? "postprocessing-sun-sprite-extent" : "postprocessing-flare-sprite-extent");

        int iMinX = iW, iMaxX = -1, iMinY = iH, iMaxY = -1;
        for (int iY = 0; iY < iH; ++iY)
            for (int iX = 0; iX < iW; ++iX)
                if (image.At(iX, iY)[0] > 127)
                {
                    iMinX = std::min(iMinX, iX), iMaxX = std::max(iMaxX, iX);
                    iMinY = std::min(iMinY, iY), iMaxY = std::max(iMaxY, iY);
                }
        // The sun is sprite 0; a flare of the given scale is that times the scale.
        const float fHalfSize = PostProcessingEffects::GetLensFlareSpriteHalfSize(0) * fScale;
        EXPECT_NEAR(iMaxY - iMinY + 1, fHalfSize * iH, 2.0) << "scale " << fScale;
        EXPECT_NEAR(iMaxX - iMinX + 1, fHalfSize * DisplaySettings::InverseAspectRatio * iW, 2.0) << "scale " << fScale;
        EXPECT_NEAR((iMinX + iMaxX + 1) / 2.0, iW / 2.0, 1.0);
        EXPECT_NEAR((iMinY + iMaxY + 1) / 2.0, iH / 2.0, 1.0);
    }
    glDeleteTextures(1, &glnWhiteTextureID);
    glDeleteTextures(1, &glnSkyDepthTextureID);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The flare pass copies the glowing image into its target, and Present copies the
// finished target into the window, as block transfers. Both must give exactly what a
// copy through the screen quad and the texturing program gives: the same frames
// drawn both ways, compared bit for bit. With the scene's depth at 0 around the sun,
// every sprite is fully hidden and adds nothing, so the flare target is the copy alone.
TEST_F(LensFlares, CopiesIntoTheFlareTargetAndTheWindowAreExactlyTheQuadsCopies)
{
    PrepareFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, m_pPostProcessing->GetTargets().scene.glnFramebufferID);
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);

    // The reference: the glowing image through the screen quad, with the flare pass's
    // blending, onto a cleared target of the same kind.
    static const RenderTarget s_Reference = PostProcessingEffects::CreateTarget(DisplaySettings::Width,
                                                                                DisplaySettings::Height, false);
    const auto QuadCopy = [&](GLuint glnTextureID, GLuint glnFramebufferID) {
        glBindFramebuffer(GL_FRAMEBUFFER, glnFramebufferID);
        glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        SimpleTextureShader::GetInstance()->RenderImage(m_pPostProcessing->GetScreenQuad(), glnTextureID,
                                                        SimpleTextureShader::Surface::Plain, SwitchStates{});
        glDisable(GL_BLEND);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    QuadCopy(m_pPostProcessing->GetTargets().bloom.glnTextureID, s_Reference.glnFramebufferID);
    const Image reference = ReadTexture(s_Reference.glnTextureID);

    ASSERT_TRUE(RenderFlares(LightToClip({0.1f, 0.2f, 0.5f, 1.0f})));
    const Image flares = ReadTexture(m_pPostProcessing->GetTargets().lensFlare.glnTextureID);
    EXPECT_EQ(MaxChannelDifference(flares, reference), 0) << "the flare target is not the glowing image";

    // Present, against the quad drawn into the window.
    const Image presented = PresentAndReadWindow();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    QuadCopy(m_pPostProcessing->GetTargets().lensFlare.glnTextureID, 0);
    glReadBuffer(GL_BACK);
    const Image quadInWindow = ReadPixels(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    EXPECT_EQ(MaxChannelDifference(presented, quadInWindow), 0);
    EXPECT_GT(presented.MeanLuminance(0, 0, presented.iWidth, presented.iHeight), 1.0f)
        << "a black frame proves nothing";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The capsule between the camera and the sun: the camera stands on the line from the
// light through the capsule's centre, beyond the capsule, and looks at the light. The
// light is moved for this test so that the astronaut stays off that line.
class LensFlareOcclusion : public LensFlares
{
protected:
    void SetUp() override
    {
        LensFlares::SetUp();
        m_pLight = ObjectManager::GetInstance()->GetLight1();
        m_v3LightHome = m_pLight->GetPosition();
        m_pLight->SetPosition(10.0f, 10.0f, -20.0f);
    }

    void TearDown() override { m_pLight->SetPosition(m_v3LightHome); }

    // Renders the lit scene into the scene target, then bloom and flares; returns the
    // flare image's gain over the bloom image around the sun and over the whole image.
    void RenderPose(glm::vec3 v3CapsuleCentre, float& fGainAtSun, int& iMaxGain, const char* pPictureName)
    {
        ObjectManager* pObjects = ObjectManager::GetInstance();
        const glm::vec3 v3Light = m_pLight->GetPosition();
        const glm::vec3 v3Eye = v3CapsuleCentre - 3.0f * glm::normalize(v3Light - v3CapsuleCentre);
        const glm::mat4 m4View = glm::lookAt(v3Eye, v3Light, glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::mat4 m4ViewProjection = glm::perspective(glm::radians(45.0f), DisplaySettings::AspectRatio, 0.1f,
                                                            1000.0f) *
                                           m4View;

        pObjects->GetSkybox()->SetPosition(v3Eye);
        FrameContext frame = FrameThrough(m4ViewProjection);
        ShadowMap::GetInstance()->UpdateMatrices(v3Light, glm::vec3(0.0f));
        ShadowMap::GetInstance()->Render(frame);
        frame.shadow = ShadowMap::GetInstance()->GetProducts();
        m_pPostProcessing->BeginFrame(ChainFrame());
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        pObjects->RenderScene(FrameView{v3Eye, m4View, m4ViewProjection}, frame);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
        m_pPostProcessing->RenderBloom(ChainFrame());
        ASSERT_TRUE(RenderFlares(m4ViewProjection)) << "the light is on screen in front of the camera";

        const Image bloom = ReadTexture(m_pPostProcessing->GetTargets().bloom.glnTextureID);
        const Image image = ReadTexture(m_pPostProcessing->GetTargets().lensFlare.glnTextureID);
        SavePNG(image, pPictureName);
        const int iX = image.iWidth / 2, iY = image.iHeight / 2; // the light is straight ahead
        fGainAtSun = MeanGain(image, bloom, iX - 10, iY - 10, 20, 20);
        iMaxGain = 0;
        for (size_t i = 0; i < image.vRGBA.size(); ++i)
            if (i % 4 != 3)
                iMaxGain = std::max(iMaxGain, int(image.vRGBA[i]) - int(bloom.vRGBA[i]));
    }

    IModel* m_pLight = nullptr;
    glm::vec3 m_v3LightHome;
};

TEST_F(LensFlareOcclusion, CapsuleInFrontOfTheSunHidesSunAndFlares)
{
    TexturedModel* pCapsule = ObjectManager::GetInstance()->GetCapsule();
    const glm::vec3 v3CapsuleHome = pCapsule->GetPosition();

    float fHiddenGain = 0.0f, fVisibleGain = 0.0f;
    int iHiddenMax = 0, iVisibleMax = 0;
    RenderPose(v3CapsuleHome, fHiddenGain, iHiddenMax, "postprocessing-sun-behind-capsule");
    // The same pose with the capsule far below, out of the picture.
    pCapsule->SetPosition(v3CapsuleHome + glm::vec3(0.0f, -50.0f, 0.0f));
    RenderPose(v3CapsuleHome, fVisibleGain, iVisibleMax, "postprocessing-sun-capsule-away");
    pCapsule->SetPosition(v3CapsuleHome);

    EXPECT_LE(iHiddenMax, 1) << "a sprite shows although the capsule covers the sun";
    EXPECT_GT(fVisibleGain, 100.0f) << "with the capsule away the sun should shine";
    EXPECT_GT(iVisibleMax, 200);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
