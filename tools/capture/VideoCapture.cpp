/*
 * Draws a span of the flight frame by frame and passes each picture with its sound to the encoder.
 * DrawFrame starts everything on its first call, runs the clock up to the span, then draws one
 * frame per call and asks for its copy. Once the ring is full, HandOldest moves the oldest picture
 * and its sound into a free encoder frame. A failure clears m_bOk, after which DrawFrame does
 * nothing and IsDone is true. Finish empties the ring, closes the file and gives the reason for a
 * failure.
 */
#include "VideoCapture.h"

#include "StopSignal.h"

#include "QORV_CommandLine.h"
#include "QORV_DataFile.h"
#include "QORV_DataFileList.h"
#include "QORV_DisplaySettings.h"
#include "QORV_Startup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>

using namespace QORV;

namespace capture
{

VideoSettings ReferenceVideoSettings(const std::string& path, int iQuality, bool bSound)
{
    static_assert(Soundtrack::kSampleRate % Scene::kScriptedFramesPerSecond == 0, "whole samples in each frame");
    VideoSettings settings;
    settings.path = path;
    settings.iWidth = DisplaySettings::Width;
    settings.iHeight = DisplaySettings::Height;
    settings.iFramesPerSecond = Scene::kScriptedFramesPerSecond;
    settings.iQuality = iQuality;
    // A rate of 0 stands for a video without sound; RenderSound, Start and the encoder all go by
    // it.
    settings.iSampleRate = bSound ? Soundtrack::kSampleRate : 0;
    settings.iSampleFrames = Soundtrack::kSampleRate / Scene::kScriptedFramesPerSecond;
    return settings;
}

void AddSpanOptions(QORV::CommandLine& commandLine, double& dFrom, double& dTo)
{
    commandLine.AddNumber("--from", "T", "the video's start, seconds of the flight", 0.0, 1000000.0, dFrom);
    commandLine.AddNumber("--to", "T", "the video's end, seconds of the flight, 80 for the whole loop", 0.0, 1000000.0,
                          dTo);
    for (const char* pOption : {"--from", "--to"})
        commandLine.AddRequirement(pOption, "--video");
}

VideoSpan SpanOf(double dFrom, double dTo)
{
    // At 60 frames a second, 1.0 to 2.0 gives frames 60 up to but not including 120, so 60 frames.
    // Both ends round the same way, so spans that meet at a time neither share nor lose a frame.
    return {std::lround(dFrom * Scene::kScriptedFramesPerSecond), std::lround(dTo * Scene::kScriptedFramesPerSecond)};
}

std::string VideoRefusal(const std::string& path, double dFrom, double dTo)
{
    const VideoSpan span = SpanOf(dFrom, dTo);
    if (span.iEnd <= span.iFirst)
        return "--from " + CommandLine::Format(dFrom) + " and --to " + CommandLine::Format(dTo) + " hold no frame";
    if (VideoEncoder::ContainerFor(path) == nullptr)
        return "--video " + path + ": not an .mp4 or .mkv file";
    return std::string();
}

// The span must hold at least one frame, which VideoRefusal checks beforehand: a negative length
// would turn into a huge total for the progress line.
VideoCapture::VideoCapture(const VideoSettings& settings, long iFirst, long iEnd, std::function<void(Scene&)> setUp,
                           bool bProgress)
    : m_Settings(settings),
      m_iFirst(iFirst),
      m_iEnd(iEnd),
      m_SetUp(std::move(setUp)),
      m_bProgress(bProgress),
      m_Progress(static_cast<size_t>(iEnd - iFirst), 0, isatty(STDERR_FILENO) == 1)
{
}

bool VideoCapture::IsDone() const
{
    return !m_bOk || m_iNext >= m_iEnd || StopSignal::Received() != 0;
}

// The sound and the encoder start in the data folder, where start-up has gone.
bool VideoCapture::Start(Scene& scene)
{
    // Set before anything can fail, so that a failed start is not tried again: the next DrawFrame
    // finds m_bOk false and returns.
    m_bStarted = true;
    m_SetUp(scene);
    if (m_Settings.iSampleRate > 0 && !m_Soundtrack.Load(DataFileList::PathOf(DataFile::Sound, "music"),
                                                         DataFileList::PathOf(DataFile::Sound, "breathing"), m_Problem))
        return m_bOk = false;
    if (!m_Encoder.Open(m_Settings, m_Problem))
        return m_bOk = false;
    // Made only now because it needs the current GL context. Its slots and those of m_avSound go
    // together, so one index serves both.
    m_pReadback = std::make_unique<FrameReadback>(m_Settings.iWidth, m_Settings.iHeight);
    for (std::vector<float>& vSound : m_avSound)
        vSound.assign(static_cast<size_t>(m_Settings.iSampleFrames) * Soundtrack::kChannels, 0.0f);
    // Start-up's lines go out before the progress line takes the terminal.
    std::cout << std::flush;
    std::fflush(stdout);
    m_Progress.Start();
    m_FirstFrame = Clock::now();
    return true;
}

// The end of the span is not checked here, so the caller asks IsDone before each call.
void VideoCapture::DrawFrame(Scene& scene, double dDelta)
{
    if ((!m_bStarted && !Start(scene)) || !m_bOk)
        return;
    // Direction alone carries the clock to the frame before the first one kept, which
    // is drawn, so that the first kept frame is drawn as every later one.
    for (; m_iNext < m_iFirst - 1; ++m_iNext)
    {
        // Frame 0 shows the clock at 0 and is not moved. For a span from frame 3, this loop passes
        // frames 0 and 1, the first call draws frame 2 without keeping it, and the second call
        // draws and keeps frame 3.
        if (m_iNext > 0)
            scene.Direct(dDelta);
        RenderSound(scene, nullptr);
    }
    const Clock::time_point drawStart = Clock::now();
    Startup::DrawFrame(scene, m_iNext == 0 ? 0.0 : dDelta);
    m_LastFrame = Clock::now();
    m_dDrawSeconds += std::chrono::duration<double>(m_LastFrame - drawStart).count();
    // Compares the number of the frame just drawn, then counts it. A frame before the span still
    // moves the sound on, or the first kept frame would get sound that is too early.
    if (m_iNext++ < m_iFirst)
    {
        RenderSound(scene, nullptr);
        return;
    }
    // Makes room before Start, which insists on a free slot. HandOldest releases its slot even
    // when the encoder has failed, so there is room in either case.
    if (m_pReadback->IsFull())
        HandOldest();
    const Clock::time_point readStart = Clock::now();
    const int iSlot = m_pReadback->Start();
    m_dReadSeconds += std::chrono::duration<double>(Clock::now() - readStart).count();
    // The sound waits under the picture's slot number, so the two are still together when
    // HandOldest takes them up some frames later.
    RenderSound(scene, m_avSound[iSlot].data());
    if (m_bProgress)
        m_Progress.FrameDone();
}

void VideoCapture::RenderSound(const Scene& scene, float* pOut)
{
    // Without sound nothing was loaded, and Soundtrack::Render could not run on empty music.
    if (m_Settings.iSampleRate == 0)
        return;
    SoundMix mix;
    mix.fMusicVolume = scene.GetMusicChannel()->GetVolume();
    mix.bBreathing = !scene.GetVaderChannel()->GetPaused();
    m_Soundtrack.Render(mix, static_cast<size_t>(m_Settings.iSampleFrames), pOut);
}

void VideoCapture::HandOldest()
{
    const Clock::time_point waitStart = Clock::now();
    // Blocks while all encoder frames are in use, and gives null once the encoder has failed. This
    // wait is timed apart from the reading back.
    VideoEncoder::Frame* pFrame = m_Encoder.NextFree();
    const Clock::time_point readStart = Clock::now();
    m_dWaitSeconds += std::chrono::duration<double>(readStart - waitStart).count();
    const int iSlot = m_pReadback->GetOldestSlot();
    const unsigned char* pPixels = m_pReadback->MapOldest();
    if (pFrame != nullptr)
    {
        // Both copies must be done before ReleaseOldest, which ends the mapping and frees the slot
        // for the next frame. The encoder's buffers have the same sizes, as both sides use the
        // same settings.
        std::memcpy(pFrame->vPicture.data(), pPixels, m_pReadback->GetFrameBytes());
        std::copy(m_avSound[iSlot].begin(), m_avSound[iSlot].end(), pFrame->vSound.begin());
    }
    m_pReadback->ReleaseOldest();
    m_dReadSeconds += std::chrono::duration<double>(Clock::now() - readStart).count();
    if (pFrame != nullptr)
    {
        m_Encoder.Submit();
        ++m_iHanded;
    }
    else
        m_bOk = false;
}

bool VideoCapture::Finish(std::string& problem, bool bReadRing)
{
    // There is no ring when the start failed or no frame was ever asked for. The loop also ends
    // when HandOldest clears m_bOk.
    while (bReadRing && m_bOk && m_pReadback != nullptr && m_pReadback->GetPending() > 0)
        HandOldest();
    if (m_bOk && m_iHanded == 0)
    {
        m_bOk = false;
        m_Problem = "no frame was drawn";
    }
    if (m_bOk && m_Encoder.Finish(m_Problem))
        return true;
    // An encoder that failed during the run has left no text here yet; its Finish hands over the
    // problem it kept.
    if (m_Problem.empty())
        m_Encoder.Finish(m_Problem);
    problem = m_Problem;
    return false;
}

VideoTimes VideoCapture::GetTimes() const
{
    VideoTimes times;
    times.lFrames = GetFramesDrawn();
    times.dSeconds = m_bStarted ? std::chrono::duration<double>(m_LastFrame - m_FirstFrame).count() : 0.0;
    times.dDraw = m_dDrawSeconds;
    times.dReadBack = m_dReadSeconds;
    times.dWait = m_dWaitSeconds;
    times.dEncode = m_Encoder.GetBusySeconds();
    return times;
}

void VideoCapture::ReportTimes(std::FILE* pStream) const
{
    const VideoTimes times = GetTimes();
    if (times.dSeconds <= 0.0)
        return;
    // The first three shares are of the render thread's time, while the encoder works beside it,
    // so the four need not add up to 100.
    auto Percent = [&times](double dPart) { return 100.0 * dPart / times.dSeconds; };
    std::fprintf(pStream,
                 "%ld frames in %.1f s (%.1f frames/s): drawing %.0f %%, reading back %.0f %%, waiting for the "
                 "encoder %.0f %%; the encoder busy %.0f %%\n",
                 m_iHanded, times.dSeconds, static_cast<double>(times.lFrames) / times.dSeconds, Percent(times.dDraw),
                 Percent(times.dReadBack), Percent(times.dWait), Percent(times.dEncode));
}

} // namespace capture
