// The real flight through the platform seam: which programs the first frames load
// and in what order, the flare program loading only once the sun comes on screen, and
// pictures of the flight with the sun in view (saved for people to look at).
#include "GLTestWindow.h"
#include "ImageCompare.h"
#include "PostProcessingFixture.h"
#include "ShaderLoadOrder.h"

#include "QORV_DisplaySettings.h"
#include "QORV_ObjectManager.h"
#include "QORV_PostProcessingEffects.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace QORV;
using namespace QORV::Test;

const double kFrameDelta = 1.0 / 30.0;
const std::string kLoadingPrefix = "DEBUG(IShader): Loading: shader/";

// The flares pass fills the frame's flared slot only where it drew the sun.
bool FlaresDrawn(const FrameContext& frame)
{
    return frame.flared.glnFramebufferID != 0;
}

// The files announced by "Loading: " lines in what the action wrote to stdout. The
// frames must report no error: an error's header goes to stderr, its message to stdout.
template <typename Action>
std::vector<std::string> LoadedShaderFiles(Action action)
{
    std::cout.flush();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    action();
    std::cout.flush();
    const std::string errors = testing::internal::GetCapturedStderr();
    std::istringstream text(testing::internal::GetCapturedStdout());
    std::vector<std::string> vFiles;
    std::string allLines;
    for (std::string line; std::getline(text, line);)
    {
        if (line.rfind(kLoadingPrefix, 0) == 0)
            vFiles.push_back(line.substr(kLoadingPrefix.size()));
        allLines += line + "\n";
    }
    EXPECT_EQ(errors, "") << allLines;
    return vFiles;
}

class Flight : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_pScene = StartScriptedScene(s_Input); }

    // The light in the active camera's normalized device coordinates, and whether it
    // passes the flares' on-screen test.
    static bool SunOnScreen(glm::vec3* pNdc = nullptr)
    {
        const Camera* pCamera = s_pScene->GetActiveCamera();
        const glm::vec4 v4Clip = pCamera->GetProjectionMatrix() * pCamera->GetViewMatrix() *
                                 glm::vec4(ObjectManager::GetInstance()->GetLight1()->GetPosition(), 1.0f);
        const glm::vec3 v3Ndc = glm::vec3(v4Clip) / v4Clip.w;
        if (pNdc)
            *pNdc = v3Ndc;
        return v3Ndc.x > -1.0f && v3Ndc.x < 1.0f && v3Ndc.y > -1.0f && v3Ndc.y < 1.0f && v4Clip.z > 0.0f;
    }

    // Plays the timeline without rendering until the clock passes the given time.
    static void DirectUntil(double dTime)
    {
        while (s_pScene->GetTime() < dTime)
            s_pScene->Direct(kFrameDelta);
    }

    static ScriptedInput s_Input;
    static Scene* s_pScene;
};

ScriptedInput Flight::s_Input;
Scene* Flight::s_pScene = nullptr;

// These tests share one flight and run in their order here.
TEST_F(Flight, FirstFrameLoadsTheSceneProgramsThenTheBloomChainAndNoFlareWithTheSunBehind)
{
    ASSERT_EQ(s_pScene->GetTime(), 0.0);
    const std::vector<std::string> vFiles = LoadedShaderFiles([] { s_pScene->RenderFrame(kFrameDelta); });
    EXPECT_FALSE(SunOnScreen()) << "the flight starts facing away from the sun";
    EXPECT_FALSE(FlaresDrawn(s_pScene->GetFrame()));

    std::ostringstream all;
    for (const std::string& file : vFiles)
        all << file << " ";
    const std::vector<std::string>& vBloomChain = kBloomChainFiles;
    ASSERT_GT(vFiles.size(), vBloomChain.size()) << all.str();
    // The scene's programs come first, as the first cube face and the camera pass ask
    // for them, and the bloom chain closes the frame.
    const std::vector<std::string> vTail(vFiles.end() - vBloomChain.size(), vFiles.end());
    EXPECT_EQ(vTail, vBloomChain) << all.str();
    EXPECT_EQ(vFiles[0], "SimpleTexturing.vert") << all.str();
    EXPECT_EQ(vFiles[1], "SimpleTexturing.frag") << all.str();
    const std::vector<std::string> vScene(vFiles.begin(), vFiles.end() - vBloomChain.size());
    for (const char* pName : {"Parallax.vert", "SimpleColoring.vert", "EnvironmentMapping.vert"})
        EXPECT_NE(std::find(vScene.begin(), vScene.end(), pName), vScene.end()) << pName << " in " << all.str();
    EXPECT_EQ(all.str().find("LensFlare"), std::string::npos) << all.str();
}

TEST_F(Flight, FlareProgramLoadsInTheFirstFrameWithTheSunOnScreenAndNeverAgain)
{
    // Mid-flight with the sun still behind: a whole frame loads nothing.
    DirectUntil(15.0);
    ASSERT_FALSE(SunOnScreen());
    EXPECT_TRUE(LoadedShaderFiles([] { s_pScene->RenderFrame(kFrameDelta); }).empty());

    double dFirstSight = -1.0;
    for (int i = 0; i < 80 * 30 && dFirstSight < 0.0; ++i)
    {
        s_pScene->Direct(kFrameDelta);
        if (SunOnScreen())
            dFirstSight = s_pScene->GetTime();
    }
    ASSERT_GT(dFirstSight, 0.0) << "the sun never comes on screen in the flight";
    std::cout << "The sun first comes on screen at t = " << dFirstSight << " s" << std::endl;

    const std::vector<std::string> vFirst = LoadedShaderFiles([] { s_pScene->RenderPasses(); });
    EXPECT_TRUE(FlaresDrawn(s_pScene->GetFrame()));
    EXPECT_EQ(vFirst, (std::vector<std::string>{"LensFlare.vert", "LensFlare.frag"}));
    EXPECT_TRUE(LoadedShaderFiles([] { s_pScene->RenderFrame(kFrameDelta); }).empty());
}

TEST_F(Flight, FramesWithTheSunInViewShowTheSunItsGlowAndTheFlares)
{
    // Each loop of the flight starts from the same pose and, with a fixed step,
    // follows the same path: find where the sun is well inside the picture in one
    // loop, then render those moments in the next. The flight shows the sun once,
    // from about 27 to 34 seconds, high in the picture.
    const auto PlayToTheLoopStart = [] {
        double dLast = s_pScene->GetTime();
        s_pScene->Direct(kFrameDelta);
        while (s_pScene->GetTime() >= dLast)
        {
            dLast = s_pScene->GetTime();
            s_pScene->Direct(kFrameDelta);
        }
    };
    PlayToTheLoopStart();
    std::vector<double> vInView;
    for (double dLast = -1.0; s_pScene->GetTime() > dLast;)
    {
        dLast = s_pScene->GetTime();
        s_pScene->Direct(kFrameDelta);
        glm::vec3 v3Ndc;
        if (SunOnScreen(&v3Ndc) && std::abs(v3Ndc.x) < 0.7f && std::abs(v3Ndc.y) < 0.9f)
            vInView.push_back(s_pScene->GetTime());
    }
    ASSERT_FALSE(vInView.empty()) << "the sun is never well inside the picture";
    std::cout << "The sun is well in view from t = " << vInView.front() << " to " << vInView.back() << " s ("
              << vInView.size() << " frames)" << std::endl;

    // The astronaut drifts through the sun's place early in that window: the frames
    // where the scene covers the sun must show no sun, the others the sun and its glow.
    const size_t nPictures = 4;
    size_t nSunShown = 0;
    for (size_t i = 0; i < nPictures; ++i)
    {
        const double dTime = vInView[(vInView.size() - 1) * (2 * i + 1) / (2 * nPictures)];
        DirectUntil(dTime - 1.5 * kFrameDelta);
        s_pScene->RenderFrame(kFrameDelta);
        glm::vec3 v3Ndc;
        ASSERT_TRUE(SunOnScreen(&v3Ndc));
        glReadBuffer(GL_BACK);
        const Image frame = ReadPixels(0, 0, DisplaySettings::Width, DisplaySettings::Height);
        std::ostringstream name;
        name << "flight-sun-" << int(s_pScene->GetTime() * 10.0 + 0.5) / 10.0 << "s";
        SavePNG(frame, name.str());

        PostProcessingEffects* pPostProcessing = PostProcessingEffects::GetInstance();
        EXPECT_TRUE(FlaresDrawn(s_pScene->GetFrame())) << name.str();
        const Image bloom = ReadTexture(pPostProcessing->GetTargets().bloom.glnTextureID);
        const int iSunX = int((v3Ndc.x * 0.5f + 0.5f) * frame.iWidth);
        const int iSunY = int((v3Ndc.y * 0.5f + 0.5f) * frame.iHeight);
        float fSceneDepth = 0.0f;
        glBindFramebuffer(GL_FRAMEBUFFER, pPostProcessing->GetTargets().scene.glnFramebufferID);
        glReadPixels(iSunX, iSunY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fSceneDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        const int iRing = frame.iHeight / 8;
        const float fSunGain = frame.MeanLuminance(iSunX - 4, iSunY - 4, 8, 8) -
                               bloom.MeanLuminance(iSunX - 4, iSunY - 4, 8, 8);
        if (fSceneDepth < 1.0f)
        {
            EXPECT_LT(fSunGain, 1.0f) << name.str() << ": the sun shows through the scene";
            continue;
        }
        ++nSunShown;
        // The sun's disc is white; its glow lights a wide ring around it above what
        // the scene shows there; the picture is not clipped to white all over.
        EXPECT_GT(frame.MeanLuminance(iSunX - 4, iSunY - 4, 8, 8), 240.0f) << name.str();
        EXPECT_GT(frame.MeanLuminance(iSunX + iRing, iSunY - 4, 8, 8),
                  bloom.MeanLuminance(iSunX + iRing, iSunY - 4, 8, 8) + 10.0f)
            << name.str();
        size_t nWhite = 0;
        for (int iY = 0; iY < frame.iHeight; ++iY)
            for (int iX = 0; iX < frame.iWidth; ++iX)
                nWhite += frame.Luminance(iX, iY) > 250.0f;
        EXPECT_LT(nWhite, frame.vRGBA.size() / 4 / 50) << name.str() << ": too much clipped to white";
    }
    EXPECT_GE(nSunShown, 1u) << "the scene covers the sun in every sampled frame";
}

} // namespace
