// The arithmetic of the post-processing programs, on tiny textures drawn
// through a clip-space quad: the blur keeps energy and follows its axis, the
// bright pass keeps highlights only, the blend only brightens, and the flares
// are round and hidden where the scene covers the sun.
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

TEST_F(PostProcessingShaderTest, BrightPassKeepsHighlightsAndDropsTheRest)
{
    // White, light grey, a saturated bright colour, mid grey, dark grey.
    const std::uint8_t kInput[5][3] = {
        {255, 255, 255}, {230, 230, 230}, {255, 240, 120}, {128, 128, 128}, {60, 60, 60}};
    std::vector<std::uint8_t> texels;
    for (const auto& t : kInput)
        texels.insert(texels.end(), {t[0], t[1], t[2], 255});
    GLuint glnProgram = Use("BrightPass.vert", "BrightPass.frag");
    Bind(glnProgram, "tColorTexture", 0, QORV::Test::MakeColorTexture(5, 1, texels, GL_NEAREST));
    Image out = QORV::Test::DrawScreenQuad(5, 1);

    EXPECT_GE(out.At(0, 0)[0], 250) << "full white must keep its full colour";
    EXPECT_GT(out.At(1, 0)[0], 60);
    EXPECT_LT(out.At(1, 0)[0], 230) << "a highlight below white is scaled down";
    EXPECT_GT(out.At(2, 0)[2], 0);
    EXPECT_GT(out.At(2, 0)[0], out.At(2, 0)[2]) << "the highlight's hue is lost";
    for (int x = 3; x < 5; ++x)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out.At(x, 0)[i], 0) << "texel " << x << " channel " << i;
}

TEST_F(PostProcessingShaderTest, BlendingNeverDarkensTheSceneNorClipsToWhite)
{
    const std::uint8_t kScene[] = {0, 64, 128, 204, 255};
    const std::uint8_t kGlow[] = {0, 64, 128, 255};
    std::vector<std::uint8_t> scene, glow;
    for (std::uint8_t g : kGlow)
        for (std::uint8_t s : kScene)
        {
            scene.insert(scene.end(), {s, s, s, 255});
            glow.insert(glow.end(), {g, g, g, 255});
        }
    GLuint glnProgram = Use("Blending.vert", "Blending.frag");
    Bind(glnProgram, "tColorTexture1", 0, QORV::Test::MakeColorTexture(5, 4, scene, GL_NEAREST));
    Bind(glnProgram, "tColorTexture2", 1, QORV::Test::MakeColorTexture(5, 4, glow, GL_NEAREST));
    Image out = QORV::Test::DrawScreenQuad(5, 4);

    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
        {
            int iScene = kScene[x], iOut = out.At(x, y)[0];
            EXPECT_GE(iOut, iScene) << "scene " << iScene << " glow " << int(kGlow[y]);
            if (kGlow[y] == 0)
            {
                EXPECT_NEAR(iOut, iScene, 1) << "no glow must leave the scene as it is";
            }
            EXPECT_EQ(out.At(x, y)[3], 255);
        }
    // A bright area under a moderate glow keeps some headroom instead of going flat white.
    EXPECT_LT(out.At(3, 2)[0], 250);
    EXPECT_GT(out.At(3, 2)[0], 204);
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
