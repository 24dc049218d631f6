// The arithmetic of the post-processing programs, on tiny textures drawn
// through a clip-space quad: the blur keeps energy and follows its axis, the
// bright pass keeps highlights only, the blend only brightens and smooths hard
// edges, and the flares are round and hidden where the scene covers the sun.
#include "GLTestWindow.h"
#include "ShaderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using QORV::Test::Image;

class PostProcessingShaderTest : public ::testing::Test
{
protected:
    void SetUp() override { QORV::Test::EnsureGLContext(); }

    GLuint Use(const char* pVertexFile, const char* pFragmentFile)
    {
        GLuint glnProgram = QORV::Test::BuildProgram(pVertexFile, pFragmentFile);
        glUseProgram(glnProgram);
        return glnProgram;
    }

    static void Bind(GLuint glnProgram, const char* pSampler, int iUnit, GLuint glnTexture)
    {
        glActiveTexture(GL_TEXTURE0 + iUnit);
        glBindTexture(GL_TEXTURE_2D, glnTexture);
        glUniform1i(glGetUniformLocation(glnProgram, pSampler), iUnit);
    }

    static std::vector<std::uint8_t> Fill(int iTexels, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        std::vector<std::uint8_t> v;
        for (int i = 0; i < iTexels; ++i)
            v.insert(v.end(), {r, g, b, 255});
        return v;
    }
};

struct BlurCase
{
    const char* pFragmentFile;
    bool bHorizontal;
};

class GaussPassTest : public PostProcessingShaderTest, public ::testing::WithParamInterface<BlurCase>
{
};

TEST_P(GaussPassTest, KeepsFlatColourAndSpreadsAnImpulseAlongItsAxisOnly)
{
    const int kSize = 32;
    GLuint glnProgram = Use("GaussPass.vert", GetParam().pFragmentFile);
    glUniform1f(glGetUniformLocation(glnProgram, "fPixelOffset"), 1.0f / kSize);

    // Weights that do not sum to 1 brighten or darken a flat area.
    Bind(glnProgram, "tColorTexture", 0,
         QORV::Test::MakeColorTexture(kSize, kSize, Fill(kSize * kSize, 200, 100, 40), GL_LINEAR));
    Image flat = QORV::Test::DrawScreenQuad(kSize, kSize);
    const int kFlat[3] = {200, 100, 40};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(flat.At(kSize / 2, kSize / 2)[i], kFlat[i], 1) << "channel " << i;
    EXPECT_NEAR(flat.At(0, 0)[0], 200, 1) << "the border loses energy";

    std::vector<std::uint8_t> impulse = Fill(kSize * kSize, 0, 0, 0);
    const int c = kSize / 2;
    impulse[(c * kSize + c) * 4] = 255;
    Bind(glnProgram, "tColorTexture", 0, QORV::Test::MakeColorTexture(kSize, kSize, impulse, GL_LINEAR));
    Image spread = QORV::Test::DrawScreenQuad(kSize, kSize);
    auto Red = [&](int iAlong, int iAcross) {
        return GetParam().bHorizontal ? spread.At(c + iAlong, c + iAcross)[0] : spread.At(c + iAcross, c + iAlong)[0];
    };
    EXPECT_LT(Red(0, 0), 60);
    for (int d = 1; d <= 4; ++d)
    {
        EXPECT_GT(Red(d, 0), 0) << "no spread at " << d;
        EXPECT_NEAR(Red(d, 0), Red(-d, 0), 1) << "asymmetric at " << d;
        EXPECT_LE(Red(d, 0), Red(d - 1, 0)) << "not falling off at " << d;
        EXPECT_EQ(Red(0, d), 0) << "spread across the axis at " << d;
    }
    EXPECT_EQ(Red(8, 0), 0) << "the kernel reaches too far";
}

INSTANTIATE_TEST_SUITE_P(BothDirections, GaussPassTest,
                         ::testing::Values(BlurCase{"GaussPass1.frag", true}, BlurCase{"GaussPass2.frag", false}),
                         [](const auto& info) { return info.param.bHorizontal ? "Horizontal" : "Vertical"; });

TEST_F(PostProcessingShaderTest, BrightPassKeepsMarkedHighlightsAndFullWhiteOnly)
{
    // The lit shaders write 1 - highlight into alpha; plain textures carry alpha 1.
    struct Case
    {
        const char* pWhat;
        std::uint8_t aRGBA[4];
        int iMinRed, iMaxRed;
    } const kCases[] = {
        {"full white", {255, 255, 255, 255}, 250, 255},
        {"lit white fabric", {235, 235, 235, 255}, 0, 0},
        {"mid grey", {128, 128, 128, 255}, 0, 0},
        {"a marked glint", {240, 200, 120, 0}, 238, 242},
        {"a half-marked glint", {200, 200, 200, 128}, 90, 110},
        {"a marked dark texel", {0, 0, 0, 0}, 0, 0},
    };
    const int kCount = sizeof(kCases) / sizeof(kCases[0]);
    std::vector<std::uint8_t> texels;
    for (const Case& c : kCases)
        texels.insert(texels.end(), c.aRGBA, c.aRGBA + 4);
    GLuint glnProgram = Use("BrightPass.vert", "BrightPass.frag");
    Bind(glnProgram, "tColorTexture", 0, QORV::Test::MakeColorTexture(kCount, 1, texels, GL_NEAREST));
    Image out = QORV::Test::DrawScreenQuad(kCount, 1);

    for (int x = 0; x < kCount; ++x)
    {
        EXPECT_GE(out.At(x, 0)[0], kCases[x].iMinRed) << kCases[x].pWhat;
        EXPECT_LE(out.At(x, 0)[0], kCases[x].iMaxRed) << kCases[x].pWhat;
    }
    EXPECT_GT(out.At(3, 0)[0], out.At(3, 0)[2] + 100) << "the glint's hue is lost";
}

class BlendingShaderTest : public PostProcessingShaderTest
{
protected:
    // Draws the blending program over a scene image with a black glow (the
    // blend then leaves only the edge smoothing) unless a glow image is given.
    Image Blend(int iWidth, int iHeight, const std::vector<std::uint8_t>& vScene,
                const std::vector<std::uint8_t>& vGlow)
    {
        GLuint glnProgram = Use("Blending.vert", "Blending.frag");
        // The scene target is linearly filtered; the smoothing relies on it.
        Bind(glnProgram, "tColorTexture1", 0, QORV::Test::MakeColorTexture(iWidth, iHeight, vScene, GL_LINEAR));
        Bind(glnProgram, "tColorTexture2", 1, QORV::Test::MakeColorTexture(iWidth, iHeight, vGlow, GL_LINEAR));
        return QORV::Test::DrawScreenQuad(iWidth, iHeight);
    }
};

TEST_F(BlendingShaderTest, NeverDarkensTheSceneNorClipsToWhite)
{
    // Flat 8 x 8 cells, read at their centres, where no edge is near.
    const int kCell = 8;
    const std::uint8_t kScene[] = {0, 64, 128, 204, 255};
    const std::uint8_t kGlow[] = {0, 64, 128, 255};
    const int kWidth = 5 * kCell, kHeight = 4 * kCell;
    std::vector<std::uint8_t> scene, glow;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            std::uint8_t s = kScene[x / kCell], g = kGlow[y / kCell];
            scene.insert(scene.end(), {s, s, s, 255});
            glow.insert(glow.end(), {g, g, g, 255});
        }
    Image out = Blend(kWidth, kHeight, scene, glow);

    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const std::uint8_t* p = out.At(x * kCell + kCell / 2, y * kCell + kCell / 2);
            int iScene = kScene[x], iOut = p[0];
            EXPECT_GE(iOut, iScene) << "scene " << iScene << " glow " << int(kGlow[y]);
            if (kGlow[y] == 0)
            {
                EXPECT_NEAR(iOut, iScene, 1) << "no glow must leave the scene as it is";
            }
            EXPECT_EQ(p[3], 255);
        }
    // A bright area under a moderate glow keeps some headroom instead of going flat white.
    const int iBrightUnderGlow = out.At(3 * kCell + kCell / 2, 1 * kCell + kCell / 2)[0];
    EXPECT_LT(iBrightUnderGlow, 250);
    EXPECT_GT(iBrightUnderGlow, 204);
}

TEST_F(BlendingShaderTest, SmoothsAHardSlantedEdgeAndLeavesFlatAreasAlone)
{
    // White below the line y = 20 + x / 5, dark blue above, no anti-aliasing:
    // a staircase of 5-pixel steps, as a silhouette is rasterised.
    const int kSize = 64;
    auto Below = [](int x, int y) { return y + 0.5f < 20.0f + (x + 0.5f) / 5.0f; };
    std::vector<std::uint8_t> scene;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            if (Below(x, y))
                scene.insert(scene.end(), {255, 255, 255, 255});
            else
                scene.insert(scene.end(), {10, 20, 60, 255});
        }
    Image out = Blend(kSize, kSize, scene, std::vector<std::uint8_t>(kSize * kSize * 4, 0));
    QORV::Test::SavePNG(out, "blending_edge_smoothing");

    int iFlatChanged = 0, iSmoothedColumns = 0;
    const int kFirst = 6, kLast = kSize - 6;
    for (int x = 0; x < kSize; ++x)
    {
        bool bIntermediate = false;
        long lIn = 0, lOut = 0;
        for (int y = 0; y < kSize; ++y)
        {
            const std::uint8_t* pIn = &scene[(y * kSize + x) * 4];
            const std::uint8_t* pOut = out.At(x, y);
            bool bNearEdge = false;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    bNearEdge |= Below(x + dx, y + dy) != Below(x, y);
            if (!bNearEdge)
            {
                iFlatChanged += pIn[0] != pOut[0] || pIn[1] != pOut[1] || pIn[2] != pOut[2];
            }
            bIntermediate |= pOut[0] > 30 && pOut[0] < 235;
            lIn += pIn[0];
            lOut += pOut[0];
        }
        if (x >= kFirst && x < kLast)
        {
            iSmoothedColumns += bIntermediate;
            // Smoothing moves light along the edge's normal, it neither adds nor removes much.
            EXPECT_NEAR(lOut, lIn, 160) << "column " << x;
        }
    }
    EXPECT_EQ(iFlatChanged, 0) << "pixels away from the edge must stay exactly as they were";
    EXPECT_GE(iSmoothedColumns, (kLast - kFirst) * 3 / 4) << "the staircase is left hard";
}

// The flare program on a 128 x 64 target, as on a screen twice as wide as high.
class LensFlareShaderTest : public PostProcessingShaderTest
{
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;

    // Draws the sun sprite at the screen centre (flare texture plain white)
    // over a scene whose depth is farDepth, with x < occluderEnd at nearDepth.
    Image DrawSun(float fSunX, float fScale, float fOccluderEnd)
    {
        std::vector<float> depths(kWidth * kHeight, 1.0f);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((x + 0.5f) / kWidth < fOccluderEnd)
                    depths[y * kWidth + x] = 0.5f;
        GLuint glnProgram = Use("LensFlare.vert", "LensFlare.frag");
        Bind(glnProgram, "tDepthTexture", 0, QORV::Test::MakeDepthTexture(kWidth, kHeight, depths));
        Bind(glnProgram, "tLensFlareTexture", 1,
             QORV::Test::MakeColorTexture(1, 1, Fill(1, 255, 255, 255), GL_NEAREST));
        glUniform4f(glGetUniformLocation(glnProgram, "v4SunPosition"), fSunX, 0.0f, 0.98f, 1.0f);
        glUniform2f(glGetUniformLocation(glnProgram, "v2Aspect"), 1.0f, float(kHeight) / kWidth);
        glUniform2f(glGetUniformLocation(glnProgram, "v2LensFlarePosition"), fSunX, 0.0f);
        glUniform1f(glGetUniformLocation(glnProgram, "fLensFlareScale"), fScale);
        glUniform4f(glGetUniformLocation(glnProgram, "v4LensFlareColor"), 1.0f, 0.5f, 0.25f, 1.0f);
        return QORV::Test::DrawScreenQuad(kWidth, kHeight);
    }
};

TEST_F(LensFlareShaderTest, SpriteIsRoundOnAWideScreen)
{
    Image out = DrawSun(0.0f, 0.5f, 0.0f);
    int iWidth = 0, iHeight = 0;
    for (int x = 0; x < kWidth; ++x)
        iWidth += out.At(x, kHeight / 2)[0] > 0;
    for (int y = 0; y < kHeight; ++y)
        iHeight += out.At(kWidth / 2, y)[0] > 0;
    EXPECT_GT(iWidth, 4);
    EXPECT_NEAR(iWidth, iHeight, 2);
}

TEST_F(LensFlareShaderTest, SceneInFrontOfTheSunHidesTheSprite)
{
    struct Case
    {
        const char* pWhat;
        float fOccluderEnd;
        int iMinRed, iMaxRed;
    } const kCases[] = {
        {"open sky", 0.0f, 250, 255},
        {"covered", 1.0f, 0, 0},
        {"left half covered", 0.5f, 60, 220},
    };
    for (const Case& c : kCases)
    {
        // The sun sits a third of a texel right of the centre so no tap lands on a texel edge.
        Image out = DrawSun(1.0f / 3 / kWidth * 2, 1.0f, c.fOccluderEnd);
        const std::uint8_t* p = out.At(kWidth / 2, kHeight / 2);
        EXPECT_GE(p[0], c.iMinRed) << c.pWhat;
        EXPECT_LE(p[0], c.iMaxRed) << c.pWhat;
        EXPECT_NEAR(p[1], p[0] / 2, 2) << c.pWhat << ": not tinted by the flare colour";
    }
}

} // namespace
