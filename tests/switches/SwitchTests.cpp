// The live switches (F3 to F10) and the overlay (F2), pressed through the platform seam
// on the program's own scene and frame: each switched-off technique changes the frame
// where that technique shows and nowhere it does not, and switching back gives the
// original frame bit for bit.
#include "GLTestWindow.h"
#include "ImageCompare.h"

#include "QORV_DisplaySettings.h"
#include "QORV_ObjectManager.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_ShadowMap.h"
#include "QORV_Startup.h"
#include "QORV_Switches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

using namespace QORV;
using namespace QORV::Test;

// Free-mode poses (x, y, z, yaw, pitch). Beside the capsule: the astronaut at the left,
// its shadow on the capsule's near side, the visor in view.
const float kBesideCapsule[5] = {0.9f, 1.3f, 3.2f, 15.0f, -10.0f};
// Turned to the sun: the sun sprite and the flares on screen.
const float kFacingSun[5] = {0.0f, 1.0f, 3.0f, 180.0f, 20.0f};

// A rectangle in window pixels, origin bottom left.
struct Rect
{
    int iX, iY, iW, iH;
    bool Contains(const Rect& other) const
    {
        return other.iX >= iX && other.iY >= iY && other.iX + other.iW <= iX + iW && other.iY + other.iH <= iY + iH;
    }
};

// Where two frames differ: the bounding box of the differing pixels, how many there
// are, and how many of them are brighter in any channel in the second than in the first.
struct Difference
{
    Rect box{0, 0, 0, 0};
    long nPixels = 0;
    long nBrighter = 0;
    double dMeanChange = 0.0; // over the differing pixels, in 0..255 per channel
};

Difference Compare(const Image& before, const Image& after)
{
    Difference difference;
    int iMinX = before.iWidth, iMinY = before.iHeight, iMaxX = -1, iMaxY = -1;
    for (int y = 0; y < before.iHeight; ++y)
        for (int x = 0; x < before.iWidth; ++x)
        {
            const std::uint8_t* pBefore = before.At(x, y);
            const std::uint8_t* pAfter = after.At(x, y);
            if (std::equal(pBefore, pBefore + 3, pAfter))
                continue;
            ++difference.nPixels;
            difference.nBrighter += pAfter[0] > pBefore[0] || pAfter[1] > pBefore[1] || pAfter[2] > pBefore[2];
            for (int c = 0; c < 3; ++c)
                difference.dMeanChange += (pAfter[c] - pBefore[c]) / 3.0;
            iMinX = std::min(iMinX, x);
            iMinY = std::min(iMinY, y);
            iMaxX = std::max(iMaxX, x);
            iMaxY = std::max(iMaxY, y);
        }
    if (difference.nPixels > 0)
        difference.dMeanChange /= static_cast<double>(difference.nPixels);
    if (difference.nPixels > 0)
        difference.box = {iMinX, iMinY, iMaxX - iMinX + 1, iMaxY - iMinY + 1};
    return difference;
}

class LiveSwitches : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pScene = StartScriptedScene(s_Input);
        Tap(Key::F1); // free mode: the camera stays where a test puts it
    }

    // One short press, as a person gives it: seen down by one frame's direction.
    static void Tap(Key eKey)
    {
        s_Input.SetKeyDown(eKey, true);
        s_pScene->Direct(0.0);
        s_Input.SetKeyDown(eKey, false);
        s_pScene->Direct(0.0);
    }

    // Places the flight camera as the capture tool's --pose does and draws until
    // the kept passes have settled.
    static void Pose(const float afPose[5])
    {
        Camera* pCamera = s_pScene->GetFlightCamera();
        pCamera->Reset(45.0f, DisplaySettings::AspectRatio, 0.1f, 1000.0f);
        pCamera->SetPosition(afPose[0], afPose[1], afPose[2]);
        pCamera->Yaw(afPose[3]);
        pCamera->Pitch(afPose[4]);
        Frame();
    }

    static Image Frame()
    {
        Startup::DrawFrame(*s_pScene, 0.0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        return ReadPixels(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    }

    // The world point's pixel in the active camera's view.
    static glm::ivec2 OnScreen(glm::vec3 v3World)
    {
        const Camera* pCamera = s_pScene->GetActiveCamera();
        const glm::vec4 v4Clip = pCamera->GetProjectionMatrix() * pCamera->GetViewMatrix() * glm::vec4(v3World, 1.0f);
        const glm::vec2 v2Ndc = glm::vec2(v4Clip) / v4Clip.w;
        return glm::ivec2((v2Ndc.x * 0.5f + 0.5f) * DisplaySettings::Width,
                          (v2Ndc.y * 0.5f + 0.5f) * DisplaySettings::Height);
    }

    // The frame with the switch's key pressed once, after checking that pressing it
    // again gives back the original frame bit for bit.
    static Image Toggled(Switch eSwitch, const Image& original, const std::string& name)
    {
        const bool bWasOn = Switches::GetInstance()->IsOn(eSwitch);
        Tap(Switches::GetKey(eSwitch));
        EXPECT_NE(Switches::GetInstance()->IsOn(eSwitch), bWasOn);
        const Image toggled = Frame();
        SavePNG(toggled, "switch_" + name);
        Tap(Switches::GetKey(eSwitch));
        EXPECT_EQ(Switches::GetInstance()->IsOn(eSwitch), bWasOn);
        EXPECT_EQ(Compare(original, Frame()).nPixels, 0) << name << ": switching back does not give the original frame";
        return toggled;
    }

    static ScriptedInput s_Input;
    static Scene* s_pScene;
};

ScriptedInput LiveSwitches::s_Input;
Scene* LiveSwitches::s_pScene = nullptr;

TEST_F(LiveSwitches, ShadowsOffLightTheAstronautsShadowOnTheCapsuleLikeItsSurroundings)
{
    Pose(kBesideCapsule);
    const Image on = Frame();
    SavePNG(on, "switch_beside_capsule_on");
    const Image off = Toggled(Switch::Shadows, on, "shadows_off");

    // Measured on the pictures: the shadow of the astronaut's arm and back on the
    // capsule, and the lit hull to its right.
    const Rect shadow{625, 190, 50, 100};
    const Rect lit{730, 190, 50, 100};
    const auto Mean = [](const Image& image, const Rect& r) { return image.MeanLuminance(r.iX, r.iY, r.iW, r.iH); };
    EXPECT_LT(Mean(on, shadow), 0.5f * Mean(on, lit));
    EXPECT_GE(Mean(off, shadow), 0.9f * Mean(off, lit));
    // Switching shadows off may only brighten, but for the few pixels along the
    // moved shadow edges that the edge smoothing mixes with a neighbour.
    const Difference difference = Compare(off, on);
    EXPECT_LE(difference.nBrighter, difference.nPixels / 100) << "of " << difference.nPixels;
}

TEST_F(LiveSwitches, ParallaxOffChangesTheModelsAndNotTheSky)
{
    Pose(kBesideCapsule);
    const Image on = Frame();
    const Difference difference = Compare(on, Toggled(Switch::Parallax, on, "parallax_off"));
    EXPECT_GT(difference.nPixels, 20000);
    // The upper quarter of this view is sky above the capsule's antenna.
    EXPECT_LT(difference.box.iY + difference.box.iH, DisplaySettings::Height * 3 / 4);
}

TEST_F(LiveSwitches, EnvironmentMapOffDarkensTheVisorAndNothingElse)
{
    Pose(kBesideCapsule);
    const Image on = Frame();
    const Image off = Toggled(Switch::EnvironmentMap, on, "environment_map_off");
    const glm::ivec2 v2Visor = OnScreen(ObjectManager::GetInstance()->GetAstronaut()->GetReflectionCenter());
    const Rect visor{v2Visor.x - 70, v2Visor.y - 70, 140, 140};
    const Difference difference = Compare(on, off);
    EXPECT_GT(difference.nPixels, 2000);
    EXPECT_TRUE(visor.Contains(difference.box));
    // Plain dark glass in place of the mirrored earth and sky.
    EXPECT_LT(difference.dMeanChange, -10.0);
}

TEST_F(LiveSwitches, BloomOffTakesTheGlowAwayAndAddsNoLight)
{
    Pose(kBesideCapsule);
    const Image on = Frame();
    const Difference difference = Compare(on, Toggled(Switch::Bloom, on, "bloom_off"));
    // The glow spreads around the highlights and the brightest stars. The edge
    // smoothing lives in the same pass and goes with it, so pixels on the bright
    // side of an edge may come back brighter; the light taken away outweighs them.
    EXPECT_GT(difference.nPixels, 20000);
    EXPECT_LT(difference.nBrighter, difference.nPixels / 2);
    EXPECT_LT(difference.dMeanChange, 0.0) << "of " << difference.nPixels;
}

TEST_F(LiveSwitches, FlaresOffTakeTheSunAndItsFlaresAway)
{
    Pose(kFacingSun);
    const Image on = Frame();
    SavePNG(on, "switch_facing_sun_on");
    const Image off = Toggled(Switch::Flares, on, "flares_off");
    const glm::ivec2 v2Sun = OnScreen(ObjectManager::GetInstance()->GetLight1()->GetPosition());
    EXPECT_GT(on.MeanLuminance(v2Sun.x - 5, v2Sun.y - 5, 10, 10), 200.0f);
    EXPECT_LT(off.MeanLuminance(v2Sun.x - 5, v2Sun.y - 5, 10, 10), 60.0f);
    EXPECT_EQ(Compare(on, off).nBrighter, 0);
}

TEST_F(LiveSwitches, AtmosphereOffTakesTheBlueBandOffTheLimbAndLeavesTheHighSkyAsItIs)
{
    Pose(kBesideCapsule);
    const Image on = Frame();
    const Image off = Toggled(Switch::Atmosphere, on, "atmosphere_off");

    // Measured on the pictures: left of the astronaut the limb runs about 245 to 255
    // rows up; the band is the 18 rows below it, and high above it only stars.
    const Rect band{150, 262, 100, 18};
    const Rect highSky{150, 420, 100, 60};
    const auto BlueAdded = [&on, &off](const Rect& r) {
        double dSum = 0.0;
        for (int y = r.iY; y < r.iY + r.iH; ++y)
            for (int x = r.iX; x < r.iX + r.iW; ++x)
                dSum += on.At(x, y)[2] - off.At(x, y)[2];
        return dSum / (r.iW * r.iH);
    };
    const auto Changed = [&on, &off](const Rect& r) {
        int iChanged = 0;
        for (int y = r.iY; y < r.iY + r.iH; ++y)
            for (int x = r.iX; x < r.iX + r.iW; ++x)
                iChanged += !std::equal(on.At(x, y), on.At(x, y) + 3, off.At(x, y));
        return iChanged;
    };
    EXPECT_GT(BlueAdded(band), 40.0);
    EXPECT_EQ(Changed(highSky), 0);
}

TEST_F(LiveSwitches, VignetteStartsOffAndOnDarkensTheCornersNotTheMiddle)
{
    EXPECT_FALSE(Switches::GetInstance()->IsOn(Switch::Vignette));
    Pose(kBesideCapsule);
    const Image off = Frame();
    const Image on = Toggled(Switch::Vignette, off, "vignette_on");

    // The composite only darkens; the corners most, the middle not at all.
    const Difference difference = Compare(off, on);
    EXPECT_GT(difference.nPixels, 0);
    EXPECT_EQ(difference.nBrighter, 0);
    const int iW = DisplaySettings::Width;
    const int iH = DisplaySettings::Height;
    const Rect middle{iW / 2 - 40, iH / 2 - 40, 80, 80};
    const Rect corners[] = {{0, 0, 40, 40}, {iW - 40, 0, 40, 40}, {0, iH - 40, 40, 40}, {iW - 40, iH - 40, 40, 40}};
    const auto Mean = [](const Image& image, const Rect& r) { return image.MeanLuminance(r.iX, r.iY, r.iW, r.iH); };
    EXPECT_EQ(Mean(on, middle), Mean(off, middle));
    int iLitCorners = 0; // a corner of black space has nothing to darken
    for (const Rect& corner : corners)
        if (Mean(off, corner) > 5.0f)
        {
            ++iLitCorners;
            EXPECT_LT(Mean(on, corner), 0.75f * Mean(off, corner)) << corner.iX << ", " << corner.iY;
        }
    EXPECT_GE(iLitCorners, 1);
}

TEST_F(LiveSwitches, ReuseOffRedrawsTheShadowMapForTheSameFrame)
{
    Pose(kBesideCapsule);
    const ShadowMap* pShadowMap = ShadowMap::GetInstance();
    const Image on = Frame();
    const unsigned long nKeptBefore = pShadowMap->GetDrawCount();
    Frame();
    const unsigned long nKept = pShadowMap->GetDrawCount() - nKeptBefore;
    const Image off = Toggled(Switch::Reuse, on, "reuse_off");
    Tap(Switches::GetKey(Switch::Reuse));
    const unsigned long nRedrawnBefore = pShadowMap->GetDrawCount();
    Frame();
    const unsigned long nRedrawn = pShadowMap->GetDrawCount() - nRedrawnBefore;
    Tap(Switches::GetKey(Switch::Reuse));

    EXPECT_EQ(Compare(on, off).nPixels, 0) << "reuse must not change a pixel";
    EXPECT_EQ(nKept, 0u) << "the same frame again keeps its map";
    EXPECT_EQ(nRedrawn, 1u) << "with reuse off the map is drawn for every frame";
}

TEST_F(LiveSwitches, OverlayDrawsInASmallTopLeftCornerOnlyAndF2TwiceGivesTheFrameBack)
{
    Pose(kBesideCapsule);
    const Image closed = Frame();
    const Image open = Toggled(Switch::Overlay, closed, "overlay_open");
    const Difference difference = Compare(closed, open);
    EXPECT_GT(difference.nPixels, 5000);
    const Rect corner{0, DisplaySettings::Height - 450, 450, 450};
    EXPECT_TRUE(corner.Contains(difference.box)) << "differs in " << difference.box.iX << "," << difference.box.iY
                                                 << " " << difference.box.iW << "x" << difference.box.iH;
    // Its size in pixels is the same in every build: it must leave most of the smallest
    // window's picture (800 x 600) free.
    EXPECT_LE(difference.box.iW * difference.box.iH, 0.12 * 800 * 600) << difference.box.iW << "x" << difference.box.iH;
}

} // namespace
