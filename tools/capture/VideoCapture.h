// The video's frame step: every frame of a span of the flight drawn through the
// program's own frame, read back through the ring of pixel buffers and handed, with
// the sound the scene mixed for it, to the encoder. Frame k shows the clock at k steps
// and holds the sound from k steps to k + 1, so that pictures and sound keep the
// flight's own time: frame 0 is drawn as the program draws its first, with nothing
// moved, and its sound is the music's first samples.
#pragma once

#include "CapturePlan.h"
#include "FrameReadback.h"
#include "Soundtrack.h"
#include "VideoEncoder.h"

#include "QORV_CommandLine.h"
#include "QORV_Scene.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture
{

// A video of the build's size at the scripted step, with a whole number of sound
// samples to each frame, or without sound.
VideoSettings ReferenceVideoSettings(const std::string& path, int iQuality, bool bSound);

// The frames from dFrom up to dTo seconds of the flight, each end rounded to a frame.
struct VideoSpan
{
    long iFirst;
    long iEnd;
};
VideoSpan SpanOf(double dFrom, double dTo);
// Declares --from and --to, which mean nothing without --video.
void AddSpanOptions(QORV::CommandLine& commandLine, double& dFrom, double& dTo);
// Why a video asked for by --video, --from and --to cannot be made (a span without a
// frame, a file of no container we write), or empty.
std::string VideoRefusal(const std::string& path, double dFrom, double dTo);

// Where a run's time went from its first frame to its last, in seconds: the render
// thread's drawing, reading back (asking for the copy and taking it from the ring)
// and waiting for a free encoder frame, and the encoding thread's busy time.
struct VideoTimes
{
    long lFrames = 0;
    double dSeconds = 0.0;
    double dDraw = 0.0;
    double dReadBack = 0.0;
    double dWait = 0.0;
    double dEncode = 0.0;
};

class VideoCapture
{
public:
    // The frames iFirst up to, not including, iEnd; setUp sets the view before the first.
    // Without a sample rate in the settings the video has no sound.
    VideoCapture(const VideoSettings& settings, long iFirst, long iEnd, std::function<void(QORV::Scene&)> setUp,
                 bool bProgress);

    // Every frame drawn, a failure, or a stop asked for by a signal.
    bool IsDone() const;
    void DrawFrame(QORV::Scene& scene, double dDelta);

    // Hands on the frames still in the ring, unless told not to read GL any more, and
    // closes the file. False, with the problem, when the video could not be written
    // or holds no frame.
    bool Finish(std::string& problem, bool bReadRing);

    long GetFramesDrawn() const { return m_iNext > m_iFirst ? m_iNext - m_iFirst : 0; }
    long GetFramesWritten() const { return m_iHanded; }
    long GetFramesPlanned() const { return m_iEnd - m_iFirst; }
    // Ends the progress line before other output.
    void EndProgressLine() { m_Progress.Interrupt(); }

    // Where a finished run's time went; read after Finish.
    VideoTimes GetTimes() const;
    // The same in one line: frames per second from the first frame, and the shares of
    // drawing, reading back and waiting for the encoder on the render thread, and the
    // encoding thread's busy share.
    void ReportTimes(std::FILE* pStream) const;

private:
    bool Start(QORV::Scene& scene);
    // The sound of the frame just directed, at the mix the scene set for it.
    void RenderSound(const QORV::Scene& scene, float* pOut);
    void HandOldest();

    VideoSettings m_Settings;
    long m_iFirst;
    long m_iEnd;
    long m_iNext = 0;   // the next frame of the flight's clock, counted from 0
    long m_iHanded = 0; // frames handed to the encoder
    std::function<void(QORV::Scene&)> m_SetUp;
    bool m_bProgress;
    bool m_bStarted = false;
    bool m_bOk = true;
    std::string m_Problem;
    Progress m_Progress;
    Soundtrack m_Soundtrack;
    VideoEncoder m_Encoder;
    std::unique_ptr<FrameReadback> m_pReadback;
    // The render thread's time, from the first frame on.
    typedef std::chrono::steady_clock Clock;
    Clock::time_point m_FirstFrame;
    Clock::time_point m_LastFrame;
    double m_dDrawSeconds = 0.0;
    double m_dReadSeconds = 0.0;
    double m_dWaitSeconds = 0.0;
    // Each ring slot's sound, kept until its picture is read.
    std::vector<float> m_avSound[FrameReadback::kBuffers];
};

} // namespace capture
