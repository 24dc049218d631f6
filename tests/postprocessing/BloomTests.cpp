// The bloom chain on scene images painted by the test: a small bright square glows,
// dark and mid-grey images stay as they are, a second run gives the same image, and
// the chain leaves the window's frame buffer bound with the full viewport.
#include "PostProcessingFixture.h"

#include "QORV_DisplaySettings.h"
#include "QORV_PostProcessingEffects.h"

#include <gtest/gtest.h>

namespace
{

using namespace QORV;
using namespace QORV::Test;

const int kSquareSize = 16;

class Bloom : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsurePostProcessing();
        m_pPostProcessing = PostProcessingEffects::GetInstance();
        m_iSquareX = DisplaySettings::Width / 2 - kSquareSize / 2;
        m_iSquareY = DisplaySettings::Height / 2 - kSquareSize / 2;
    }

    // A dark-blue scene with one white square in the middle, bloomed.
    Image BloomOfBrightSquare()
    {
        PaintSceneTarget(glm::vec3(0.05f, 0.05f, 0.08f));
        PaintSquare(m_pPostProcessing->GetTargets().scene.glnFramebufferID, m_iSquareX, m_iSquareY, kSquareSize,
                    glm::vec3(1.0f));
        m_pPostProcessing->RenderBloom(ChainFrame());
        return ReadTexture(m_pPostProcessing->GetTargets().bloom.glnTextureID);
    }

    PostProcessingEffects* m_pPostProcessing = nullptr;
    int m_iSquareX = 0;
    int m_iSquareY = 0;
};

TEST_F(Bloom, BrightSquareSpreadsIntoAGlowThatFadesWithDistance)
{
    const Image bloom = BloomOfBrightSquare();
    SavePNG(bloom, "postprocessing-bloom-square");
    const Image scene = ReadTexture(m_pPostProcessing->GetTargets().scene.glnTextureID);

    // The square itself stays white; beside it, where the scene is dark, it glows.
    EXPECT_GE(bloom.MeanLuminance(m_iSquareX + 4, m_iSquareY + 4, 8, 8), 250.0f);
    const float fBackground = scene.MeanLuminance(20, 20, 40, 40);
    const float fNear = bloom.MeanLuminance(m_iSquareX + kSquareSize + 2, m_iSquareY + 4, 6, 8);
    const float fMiddle = bloom.MeanLuminance(m_iSquareX + kSquareSize + 12, m_iSquareY + 4, 6, 8);
    const float fBelow = bloom.MeanLuminance(m_iSquareX + 4, m_iSquareY - 8, 8, 6);
    const float fFar = bloom.MeanLuminance(m_iSquareX + kSquareSize + 100, m_iSquareY, 20, 20);
    EXPECT_GT(fNear, fBackground + 40.0f) << "no glow right beside the square";
    EXPECT_GT(fBelow, fBackground + 40.0f) << "the glow does not spread vertically";
    EXPECT_GT(fMiddle, fBackground + 5.0f) << "the glow stops at once";
    EXPECT_GT(fNear, fMiddle) << "the glow does not fade with distance";
    EXPECT_NEAR(fFar, fBackground, 1.0f) << "the glow reaches far corners";
}

TEST_F(Bloom, RunningTwiceOnTheSameSceneGivesTheSameImage)
{
    const Image first = BloomOfBrightSquare();
    // A second run over the targets the first one filled: nothing may accumulate.
    m_pPostProcessing->RenderBloom(ChainFrame());
    const Image second = ReadTexture(m_pPostProcessing->GetTargets().bloom.glnTextureID);
    EXPECT_EQ(MaxChannelDifference(first, second), 0);
}

// The chain neither clears its targets nor tests depth: each step's quad covers its
// whole target. Whatever colour and depth the targets held before must not show.
TEST_F(Bloom, WhatItsTargetsHeldBeforeDoesNotShowThrough)
{
    const Image clean = BloomOfBrightSquare();
    const PostProcessingTargets& targets = m_pPostProcessing->GetTargets();
    glClearColor(1.0f, 0.0f, 1.0f, 0.5f);
    glClearDepth(0.0);
    for (const RenderTarget* pTarget :
         {&targets.downsample, &targets.brightPass, &targets.blur1, &targets.blur2, &targets.bloom})
    {
        glBindFramebuffer(GL_FRAMEBUFFER, pTarget->glnFramebufferID);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    m_pPostProcessing->RenderBloom(ChainFrame());
    EXPECT_EQ(MaxChannelDifference(ReadTexture(targets.bloom.glnTextureID), clean), 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "the scene passes after it need the depth test back";
}

class BloomOfAFlatImage : public Bloom, public testing::WithParamInterface<float>
{
};

TEST_P(BloomOfAFlatImage, StaysAsItWas)
{
    const float fLevel = GetParam();
    PaintSceneTarget(glm::vec3(fLevel, fLevel, fLevel * 1.5f));
    m_pPostProcessing->RenderBloom(ChainFrame());
    const Image scene = ReadTexture(m_pPostProcessing->GetTargets().scene.glnTextureID);
    const Image bloom = ReadTexture(m_pPostProcessing->GetTargets().bloom.glnTextureID);
    EXPECT_LE(MaxChannelDifference(scene, bloom), 1);
}

INSTANTIATE_TEST_SUITE_P(DarkAndMidGrey, BloomOfAFlatImage, testing::Values(0.05f, 0.3f));

TEST_F(Bloom, EndsWithTheWindowBoundFullViewportAndBackFacesCulled)
{
    PaintSceneTarget(glm::vec3(0.1f));
    // Whatever the caller left bound is replaced.
    glBindFramebuffer(GL_FRAMEBUFFER, m_pPostProcessing->GetTargets().lensFlare.glnFramebufferID);
    glViewport(7, 9, 30, 40);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT);

    m_pPostProcessing->RenderBloom(ChainFrame());

    GLint iFramebuffer = -1, iRenderbuffer = -1, iProgram = -1, iCullMode = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &iFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &iRenderbuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
    glGetIntegerv(GL_CULL_FACE_MODE, &iCullMode);
    GLint aiViewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, aiViewport);
    EXPECT_EQ(iFramebuffer, 0);
    EXPECT_EQ(iRenderbuffer, 0);
    EXPECT_EQ(iProgram, 0);
    EXPECT_EQ(aiViewport[0], 0);
    EXPECT_EQ(aiViewport[1], 0);
    EXPECT_EQ(aiViewport[2], DisplaySettings::Width);
    EXPECT_EQ(aiViewport[3], DisplaySettings::Height);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(iCullMode, GL_BACK);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
