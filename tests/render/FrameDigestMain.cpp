// Draws a fixed sequence of frames through the program's own start-up and frame, with
// scripted keys and fixed time steps, and prints for each drawn frame a digest of the
// six cube-map faces, the shadow map's depth and the window image. Run once as the
// program runs and once with HALCYRA_REDRAW_ALL=1: the two outputs must be equal.
#include "QORV_DisplaySettings.h"
#include "QORV_EnvironmentCubeMap.h"
#include "QORV_Platform.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_ShadowMap.h"
#include "QORV_Startup.h"

#include <GL/glew.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace QORV;

namespace
{

const double kStep = 1.0 / 30.0;

std::uint64_t Digest(const std::vector<unsigned char>& vBytes)
{
    // FNV-1a over 64-bit words: fast enough for the 256 MiB of the shadow map.
    std::uint64_t nHash = 1469598103934665603ull;
    const size_t nWords = vBytes.size() / 8;
    for (size_t i = 0; i < nWords; ++i)
    {
        std::uint64_t nWord = 0;
        std::memcpy(&nWord, &vBytes[i * 8], 8);
        nHash = (nHash ^ nWord) * 1099511628211ull;
    }
    return nHash;
}

class FrameDigest
{
public:
    FrameDigest(Scene& scene, ScriptedInput& input) : m_Scene(scene), m_Input(input) {}

    // Draws a frame as the frame loop does and prints its digests.
    void Draw(const char* pLabel, double dDelta = kStep)
    {
        m_Scene.RenderFrame(dDelta);
        glFinish();
        std::printf("%-16s t=%7.3f", pLabel, m_Scene.GetTime());

        m_vBytes.resize(static_cast<size_t>(EnvironmentCubeMap::FaceSize) * EnvironmentCubeMap::FaceSize * 4);
        glBindTexture(GL_TEXTURE_CUBE_MAP, EnvironmentCubeMap::GetInstance()->GetCubeMapTextureID());
        for (int i = 0; i < 6; ++i)
        {
            glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_vBytes.data());
            std::printf(" face%d=%016" PRIx64, i, Digest(m_vBytes));
        }
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

        m_vBytes.resize(static_cast<size_t>(ShadowMap::Size) * ShadowMap::Size * 4);
        glBindTexture(GL_TEXTURE_2D, ShadowMap::GetInstance()->GetDepthTextureID());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, m_vBytes.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        std::printf(" shadow=%016" PRIx64, Digest(m_vBytes));

        const int iWidth = DisplaySettings::Width;
        const int iHeight = DisplaySettings::Height;
        m_vBytes.resize(static_cast<size_t>(iWidth) * iHeight * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, iWidth, iHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_vBytes.data());
        size_t nLit = 0;
        for (size_t i = 0; i < m_vBytes.size(); i += 4)
            nLit += (m_vBytes[i] > 24 || m_vBytes[i + 1] > 24 || m_vBytes[i + 2] > 24) ? 1 : 0;
        std::printf(" window=%016" PRIx64 " lit=%.3f\n", Digest(m_vBytes),
                    static_cast<double>(nLit) / (static_cast<double>(iWidth) * iHeight));
        std::fflush(stdout);
        Platform::SwapBuffers();
    }

    // Direction alone, as the capture tool skips along the flight.
    void SkipTo(double dTime)
    {
        while (m_Scene.GetTime() + 0.5 * kStep < dTime)
            m_Scene.Direct(kStep);
    }

    void Tap(Key eKey)
    {
        m_Input.SetKeyDown(eKey, true);
        m_Scene.Direct(kStep);
        m_Input.SetKeyDown(eKey, false);
        m_Scene.Direct(kStep);
    }

    void Hold(Key eKey, bool bDown) { m_Input.SetKeyDown(eKey, bDown); }

private:
    Scene& m_Scene;
    ScriptedInput& m_Input;
    std::vector<unsigned char> m_vBytes;
};

void ReferenceSequence(FrameDigest& frames)
{
    frames.Draw("start-1");
    frames.Draw("start-2");
    frames.Draw("start-3");
    frames.SkipTo(10.0);
    frames.Draw("flight-10");
    frames.Draw("flight-10+");
    frames.SkipTo(32.0);
    frames.Draw("flight-32");
    frames.Draw("flight-32+");

    // Free mode, the astronaut's camera, then the flight again on that camera.
    frames.Tap(Key::F1);
    frames.Tap(Key::Space);
    frames.Tap(Key::F1);
    frames.Draw("astronaut");
    frames.Draw("astronaut+");

    // Free mode on the flight camera: standing, moving, then far outside the sky box
    // around the reflection centre.
    frames.Tap(Key::F1);
    frames.Tap(Key::Space);
    frames.Draw("free-still");
    frames.Draw("free-still+");
    frames.Hold(Key::Up, true);
    frames.Draw("free-moving");
    frames.Draw("free-moving+");
    frames.Hold(Key::Up, false);
    frames.Hold(Key::Down, true);
    frames.Draw("free-far", 60.0);
    frames.Hold(Key::Down, false);
    frames.Draw("free-far-still");
    frames.Hold(Key::Right, true);
    frames.Draw("free-far-moving", 1.0);
    frames.Hold(Key::Right, false);

    // Switches that change how the kept layers are shaded, or skip their passes, then
    // all back on.
    frames.Tap(Key::F3);
    frames.Draw("no-shadows");
    frames.Tap(Key::F4);
    frames.Draw("no-parallax");
    frames.Tap(Key::F5);
    frames.Draw("no-mirror");
    for (Key eKey : {Key::F3, Key::F4, Key::F5})
        frames.Tap(eKey);
    frames.Draw("switched-back");
}

void EarlierRevisionSequence(FrameDigest& frames)
{
    frames.Draw("start-1");
    frames.Draw("start-2");
    frames.Draw("start-3");
    // Shadows off while the sun rises: the shadow map falls behind the light, and the
    // first frame with them back reads it before the shadow pass catches up.
    frames.SkipTo(24.5);
    frames.Tap(Key::F3);
    frames.Draw("sunrise-unshadowed", 0.25);
    frames.Tap(Key::F3);
    frames.Draw("sunrise-shadowed", 0.25);
    frames.SkipTo(25.5);
    // The sun rises until 26 s, then stands.
    for (const char* pLabel : {"sunrise-25.75", "sunrise-26.0", "sunrise-26.25", "sunrise-26.5"})
        frames.Draw(pLabel, 0.25);
    frames.Draw("risen-still");
    frames.Hold(Key::Up, true);
    frames.Draw("risen-moving");
    frames.Hold(Key::Up, false);
}

} // namespace

int main(int, char** argv)
{
    ScriptedInput input;
    LaunchSettings settings;
    settings.pTitle = "HALCYRA frame digest";
    settings.bSilentAudio = true;
    settings.pInput = &input;
    Scene* pScene = Startup::Launch(argv, settings);
    if (pScene == nullptr)
        return 1;
    Scene& scene = *pScene;
    FrameDigest frames(scene, input);
    if (DisplaySettings::EarlierRevision)
        EarlierRevisionSequence(frames);
    else
        ReferenceSequence(frames);
    std::_Exit(0);
}
