// The benchmark times the program's own frame: it draws Scene::RenderFrame with a
// pass timer attached. Watching the passes must neither change the frame nor miss or
// reorder a pass.
#include "ImageCompare.h"

#include "QORV_DisplaySettings.h"
#include "QORV_PassTimer.h"
#include "QORV_Platform.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Startup.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using namespace QORV;
using namespace QORV::Test;

// Writes down the passes as it is told about them.
class PassRecorder final : public FramePassObserver
{
public:
    void OnPassBegin(const FramePass& pass) override { m_vEvents.push_back({pass.iId, true}); }
    void OnPassEnd(const FramePass& pass) override { m_vEvents.push_back({pass.iId, false}); }

    struct Event
    {
        int iPass;
        bool bBegin;
    };
    std::vector<Event> m_vEvents;
};

Image DrawFrame(Scene& scene, FramePassObserver* pObserver)
{
    scene.SetPassObserver(pObserver);
    // No time passes, so the frame is drawn from the same state each time.
    scene.RenderFrame(0.0);
    scene.SetPassObserver(nullptr);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    Image image = ReadPixels(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    Platform::SwapBuffers();
    return image;
}

TEST(PassObserver, TimedFrameIsTheProgramsFrameWithEveryPassInOrder)
{
    ScriptedInput input;
    Scene& scene = *Startup::Launch(nullptr, LaunchSettings::Scripted("HALCYRA pass observer test", &input));
    // 32 s into the flight the sun and its flares are on screen: every pass draws.
    while (scene.GetTime() < 32.0)
        scene.Direct(1.0 / 30.0);
    DrawFrame(scene, nullptr);

    const Image plain = DrawFrame(scene, nullptr);
    PassTimer timer(true);
    const Image timed = DrawFrame(scene, &timer);
    PassRecorder recorder;
    const Image recorded = DrawFrame(scene, &recorder);

    EXPECT_EQ(plain.vRGBA, timed.vRGBA);
    EXPECT_EQ(plain.vRGBA, recorded.vRGBA);
    EXPECT_GT(plain.MeanLuminance(0, 0, plain.iWidth, plain.iHeight), 5.0f) << "a black frame proves nothing";

    ASSERT_EQ(recorder.m_vEvents.size(), 2u * FramePassCount);
    for (int i = 0; i < FramePassCount; ++i)
    {
        EXPECT_EQ(recorder.m_vEvents[2 * i].iPass, i);
        EXPECT_TRUE(recorder.m_vEvents[2 * i].bBegin);
        EXPECT_EQ(recorder.m_vEvents[2 * i + 1].iPass, i);
        EXPECT_FALSE(recorder.m_vEvents[2 * i + 1].bBegin);
    }
    // Each pass that draws takes measurable time (the visor is one small mesh).
    const std::set<std::string> drawing = {"scene", "bloom", "flares", "present"};
    for (const FramePass& pass : kFramePasses)
    {
        if (drawing.count(pass.pName) != 0)
        {
            EXPECT_GT(timer.GetMilliseconds(pass), 0.0) << pass.pName;
        }
    }
}

} // namespace
