// Draws a fixed sequence of frames through the program's own start-up and frame, with
// scripted keys and fixed time steps, and prints for each drawn frame a digest of the
// six cube-map faces, the shadow map's depth and the window image. Run once as the
// program runs and once with HALCYRA_REDRAW_ALL=1: the two outputs must be equal.
// While the visor is off screen the faces are nobody's business ("faces=unseen"):
// the window, which would show stale faces, and the first frame that sees them again
// must still match. Each frame also prints, on a line of its own, how many cube faces
// and shadow maps it drew.
#include "QORV_CommandLine.h"
#include "QORV_DisplaySettings.h"
#include "QORV_EnvironmentCubeMap.h"
#include "QORV_ObjectManager.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_ShadowMap.h"
#include "QORV_Startup.h"
#include "QORV_Switches.h"

#include <GL/glew.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace QORV;

namespace
{

const double kStep = Scene::kScriptedStep;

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
    explicit FrameDigest(ScriptedInput& input) : m_Input(input) {}

    // The sequence is written down first; the frame loop then plays it, one drawn frame
    // a step, with whatever comes before that frame.
    bool IsDone() const { return m_bWritten && m_iNext == m_vActions.size(); }
    template <typename WriteSequence>
    void Step(Scene& scene, WriteSequence writeSequence)
    {
        m_pScene = &scene;
        if (!m_bWritten)
        {
            // The digests hold only for the rasteriser that drew them: its name says
            // which, vector width included.
            std::printf("renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
            m_bRedrawAll = !Switches::GetInstance()->IsOn(Switch::Reuse);
            writeSequence(*this);
            m_bWritten = true;
        }
        while (m_iNext < m_vActions.size())
        {
            const Action& action = m_vActions[m_iNext++];
            action.run();
            if (action.bDraws)
                return;
        }
    }

    // A frame drawn as the frame loop draws it, its digests printed.
    void Draw(const char* pLabel, double dDelta = kStep)
    {
        const std::string label(pLabel);
        Queue(true, [this, label, dDelta] { DrawNow(label.c_str(), dDelta); });
    }

    // Direction alone, as the capture tool skips along the flight.
    void SkipTo(double dTime)
    {
        Queue(false, [this, dTime] {
            while (m_pScene->GetTime() + 0.5 * kStep < dTime)
                m_pScene->Direct(kStep);
        });
    }

    void Tap(Key eKey)
    {
        Queue(false, [this, eKey] {
            m_Input.SetKeyDown(eKey, true);
            m_pScene->Direct(kStep);
            m_Input.SetKeyDown(eKey, false);
            m_pScene->Direct(kStep);
        });
    }

    void Hold(Key eKey, bool bDown)
    {
        Queue(false, [this, eKey, bDown] { m_Input.SetKeyDown(eKey, bDown); });
    }

    // F8, except in the run with every pass redrawn, which must stay the reference:
    // there the same frames pass with a key the flight ignores.
    void TapReuse() { Tap(m_bRedrawAll ? Key::Up : Key::F8); }

    // The mouse moved by this many pixels before the next frame (free mode turns by
    // pixels x delta x 2 degrees).
    void MoveMouseBy(int iPixelsX)
    {
        Queue(false, [this, iPixelsX] {
            m_Input.MoveMouseTo(DisplaySettings::MouseCentreX + iPixelsX, DisplaySettings::MouseCentreY);
        });
    }

private:
    struct Action
    {
        bool bDraws;
        std::function<void()> run;
    };
    void Queue(bool bDraws, std::function<void()> run) { m_vActions.push_back(Action{bDraws, std::move(run)}); }

    void DrawNow(const char* pLabel, double dDelta)
    {
        const unsigned long nFacesBefore = EnvironmentCubeMap::GetInstance()->GetFaceDrawCount();
        const unsigned long nShadowsBefore = ShadowMap::GetInstance()->GetDrawCount();
        Startup::DrawFrame(*m_pScene, dDelta);
        glFinish();
        std::printf("drawn %-16s faces=%lu shadow_maps=%lu\n", pLabel,
                    EnvironmentCubeMap::GetInstance()->GetFaceDrawCount() - nFacesBefore,
                    ShadowMap::GetInstance()->GetDrawCount() - nShadowsBefore);
        std::printf("%-16s t=%7.3f", pLabel, m_pScene->GetTime());

        const Camera* pCamera = m_pScene->GetActiveCamera();
        if (ObjectManager::GetInstance()->IsEnvironmentMappedInView(pCamera->GetProjectionMatrix() *
                                                                    pCamera->GetViewMatrix()))
        {
            m_vBytes.resize(static_cast<size_t>(EnvironmentCubeMap::FaceSize) * EnvironmentCubeMap::FaceSize * 4);
            glBindTexture(GL_TEXTURE_CUBE_MAP, EnvironmentCubeMap::GetInstance()->GetCubeMapTextureID());
            for (int i = 0; i < 6; ++i)
            {
                glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_vBytes.data());
                std::printf(" face%d=%016" PRIx64, i, Digest(m_vBytes));
            }
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
        else
            std::printf(" faces=unseen");

        // 256 MiB to read back: only when its inputs changed (a new generation, in
        // both runs alike); in between, the window shows any shadow that went wrong.
        ShadowMap* pShadowMap = ShadowMap::GetInstance();
        if (pShadowMap->GetGeneration() != m_nShadowGeneration)
        {
            m_vBytes.resize(static_cast<size_t>(ShadowMap::Size) * ShadowMap::Size * 4);
            glBindTexture(GL_TEXTURE_2D, pShadowMap->GetDepthTextureID());
            glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, m_vBytes.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            m_nShadowDigest = Digest(m_vBytes);
            m_nShadowGeneration = pShadowMap->GetGeneration();
        }
        std::printf(" shadow=%016" PRIx64, m_nShadowDigest);

        const int iWidth = DisplaySettings::Width;
        const int iHeight = DisplaySettings::Height;
        m_vBytes.resize(static_cast<size_t>(iWidth) * iHeight * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, iWidth, iHeight, GL_RGBA, GL_UNSIGNED_BYTE, m_vBytes.data());
        // The open overlay shows measured times, which differ from run to run: its
        // corner (the top left quarter) is left out.
        if (Switches::GetInstance()->IsOn(Switch::Overlay))
            for (int y = iHeight / 2; y < iHeight; ++y)
                std::memset(&m_vBytes[static_cast<size_t>(y) * iWidth * 4], 0, static_cast<size_t>(iWidth / 2) * 4);
        size_t nLit = 0;
        for (size_t i = 0; i < m_vBytes.size(); i += 4)
            nLit += (m_vBytes[i] > 24 || m_vBytes[i + 1] > 24 || m_vBytes[i + 2] > 24) ? 1 : 0;
        std::printf(" window=%016" PRIx64 " lit=%.3f\n", Digest(m_vBytes),
                    static_cast<double>(nLit) / (static_cast<double>(iWidth) * iHeight));
        std::fflush(stdout);
    }

    Scene* m_pScene = nullptr;
    ScriptedInput& m_Input;
    bool m_bRedrawAll = false;
    bool m_bWritten = false;
    std::vector<Action> m_vActions;
    size_t m_iNext = 0;
    std::vector<unsigned char> m_vBytes;
    unsigned int m_nShadowGeneration = ~0u;
    std::uint64_t m_nShadowDigest = 0;
};

void ReferenceSequence(FrameDigest& frames)
{
    frames.Draw("start-1");
    frames.Draw("start-2");
    frames.Draw("start-3");
    // The flight every 5 s, two frames in a row at some places, the visor coming in
    // and out of view as the camera turns.
    char acLabel[32];
    for (int iSeconds = 5; iSeconds <= 75; iSeconds += 5)
    {
        frames.SkipTo(iSeconds);
        std::snprintf(acLabel, sizeof(acLabel), "flight-%d", iSeconds);
        frames.Draw(acLabel);
        if (iSeconds == 10 || iSeconds == 30 || iSeconds == 55)
        {
            std::snprintf(acLabel, sizeof(acLabel), "flight-%d+", iSeconds);
            frames.Draw(acLabel);
        }
    }
    // Over the end of the loop: the clock wraps and the next frame restarts the path.
    frames.SkipTo(79.95);
    frames.Draw("wrap-before");
    frames.Draw("wrap");
    frames.Draw("wrap-after");
    // A long stall: one frame two seconds after the last.
    frames.Draw("stall", 2.0);
    // Reuse off for a while, then on again: the kept passes must catch up.
    frames.TapReuse();
    frames.Draw("reuse-off");
    frames.Draw("reuse-off+");
    frames.TapReuse();
    frames.Draw("reuse-on");
    frames.Draw("reuse-on+");
    // The overlay open: every pass timed with glFinish around it.
    frames.Tap(Key::F2);
    frames.Draw("overlay");
    frames.Draw("overlay+");
    frames.Tap(Key::F2);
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
    frames.Draw("free-still++");
    frames.Hold(Key::Up, true);
    frames.Draw("free-moving");
    frames.Draw("free-moving+");
    frames.Hold(Key::Up, false);

    // The camera turned away from the visor (135 degrees in one frame) and moving,
    // then turned back.
    frames.MoveMouseBy(2025);
    frames.Draw("visor-away");
    frames.MoveMouseBy(0);
    frames.Hold(Key::Up, true);
    frames.Draw("visor-away-moving");
    frames.Draw("visor-away-moving+");
    frames.Hold(Key::Up, false);
    frames.MoveMouseBy(-2025);
    frames.Draw("visor-back");
    frames.MoveMouseBy(0);
    frames.Draw("visor-back+");

    // The environment map off while the camera moves, then on again.
    frames.Tap(Key::F5);
    frames.Hold(Key::Down, true);
    frames.Draw("no-mirror-moving");
    frames.Hold(Key::Down, false);
    frames.Tap(Key::F5);
    frames.Draw("mirror-again");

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
    // Each of the switches left that a shader's program depends on, alone.
    frames.Tap(Key::F4);
    frames.Draw("no-parallax-alone");
    frames.Tap(Key::F4);
    frames.Tap(Key::F9);
    frames.Draw("no-atmosphere");
    frames.Tap(Key::F9);
    frames.Draw("atmosphere-again");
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

int main(int argc, char** argv)
{
    CommandLine commandLine(argv[0], "prints a digest of the cube-map faces, the shadow map and the window for each "
                                     "frame of a fixed sequence; HALCYRA_REDRAW_ALL=1 draws every pass whole.");
    const int iStatus = commandLine.Parse(argc, argv);
    if (iStatus != CommandLine::Proceed)
        return iStatus;
    ScriptedInput input;
    FrameDigest frames(input);
    FrameLoop loop;
    loop.isDone = [&frames](Scene&) { return frames.IsDone(); };
    loop.step = [&frames](Scene& scene, double) {
        frames.Step(scene, DisplaySettings::EarlierRevision ? EarlierRevisionSequence : ReferenceSequence);
    };
    if (!Startup::Launch(argv, LaunchSettings::Scripted("HALCYRA frame digest", &input), loop))
        return 1;
    std::_Exit(0);
}
