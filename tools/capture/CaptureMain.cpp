// The capture tool: replays the scripted flight at a fixed time step through the
// program's own frame (Startup::DrawFrame) and writes chosen frames as PNG images,
// read back from the back buffer before the swap, or the flight as a video with its
// music. Keys and mouse come from a script, so nothing typed on the machine can
// change what is captured.
//
//   halcyra-capture [--times 0.5,10,26 | --all] [--fps 30] [--out DIR]
//                   [--astronaut | --pose x,y,z,yaw,pitch]
//                   [--overlay] [--switch shadows=off,bloom=off,...] [--force | --resume]
//   halcyra-capture --video FILE.mp4 [--from T] [--to T] [--crf N] [--no-audio]
//                   [--astronaut] [--overlay] [--switch ...] [--force] [--quiet]
//
// A file's name says what it holds: the time of the frame drawn or the pose, then the
// overlay and the switches where given ("frame_032.000_overlay_bloom-off.png"), so
// that captures of the same moment with other settings sit side by side. An existing
// file is kept: the tool refuses to start unless --force allows it to replace them,
// or --resume goes on from the first frame missing. A video is stopped cleanly by
// Ctrl+C or SIGTERM: it then holds the frames drawn so far.
#include "CapturePlan.h"
#include "QORV_CommandLine.h"
#include "QORV_DisplaySettings.h"
#include "QORV_OutputPath.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Startup.h"
#include "QORV_Switches.h"

#ifndef __EMSCRIPTEN__
// The video needs FFmpeg's libraries, which the page does not have.
#include "LostDisplay.h"
#include "StopSignal.h"
#include "VideoCapture.h"
#include "VideoEncoder.h"
#endif

#include <GL/glew.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace QORV;

namespace
{

enum class View
{
    Flight,
    Astronaut,
    Pose
};

struct Options
{
    std::vector<double> vTimes{0.5};
    bool bAll = false;
    double dFps = 30.0;
    std::string outDir = "out/capture";
    View eView = View::Flight;
    float afPose[5] = {0.0f, 1.0f, 3.0f, 0.0f, 0.0f};
    // The live switches to set before the first frame, as the keys would.
    std::vector<std::pair<Switch, bool>> vSwitches;
    bool bOverlay = false;
    bool bAstronaut = false;
    bool bForce = false;
    bool bResume = false;
    bool bQuiet = false;
    // The video: its file, its span of the flight in seconds, its quality and sound.
    std::string videoPath;
    double dFrom = 0.0;
    double dTo = Scene::kLoopSeconds;
    int iQuality = 18;
    bool bNoAudio = false;
};

void DeclareVideoOptions(CommandLine& commandLine, Options& options);
int CaptureVideo(char** argv, const CommandLine& commandLine, Options& options);

void DeclareOptions(CommandLine& commandLine, Options& options)
{
    commandLine.AddNumbers("--times", "T1,T2,...", "seconds of the flight to capture (default 0.5)", 0.0, 1000000.0,
                           options.vTimes);
    commandLine.AddFlag("--all", "captures the whole 80 s loop, every frame", options.bAll);
    commandLine.AddNumber("--fps", "N", "the time step's frames per second", 0.1, 1000.0, options.dFps);
    commandLine.AddText("--out", "DIR", "the folder for the frames (default out/capture)", options.outDir);
    commandLine.AddFlag("--astronaut", "the astronaut's camera while the flight plays on", options.bAstronaut);
    commandLine.AddValue(
        "--pose", "x,y,z,yaw,pitch", "free mode, the camera at x,y,z turned by yaw and pitch",
        [&options](const std::string& text) {
            std::vector<double> vNumbers;
            if (!CommandLine::ReadNumbers(text, -1000000.0, 1000000.0, vNumbers) || vNumbers.size() != 5)
                return false;
            options.eView = View::Pose;
            for (int k = 0; k < 5; ++k)
                options.afPose[k] = static_cast<float>(vNumbers[k]);
            return true;
        },
        "five numbers from -1000000 to 1000000 separated by commas");
    commandLine.AddValue("--switch", "NAME=on|off,...",
                         ("sets switches before the first frame: " + Switches::ListNames({Switch::Overlay})).c_str(),
                         [&options](const std::string& text) {
                             return Switches::ReadSettings(text, {Switch::Overlay}, options.vSwitches);
                         });
    commandLine.AddFlag("--overlay", "opens the overlay", options.bOverlay);
    commandLine.AddFlag("--force", "replaces frames or a video that exist already", options.bForce);
    commandLine.AddFlag("--resume", "goes on with a stopped run from its first missing frame", options.bResume);
    DeclareVideoOptions(commandLine, options);
    commandLine.AddFlag("--quiet", "no progress line", options.bQuiet);
    // Each chooses what is captured: given together, one would be dropped.
    commandLine.AddExclusion("--all", "--times");
    commandLine.AddExclusion("--pose", "--times");
    commandLine.AddExclusion("--pose", "--all");
    commandLine.AddExclusion("--astronaut", "--pose");
    commandLine.AddExclusion("--force", "--resume");
    commandLine.AddExclusion("--pose", "--resume");
}

// What the file names add after the time or pose: the overlay and each switch given.
std::string SettingsSuffix(const Options& options)
{
    std::string suffix = options.bOverlay ? "_overlay" : "";
    for (const auto& setting : options.vSwitches)
        suffix += std::string("_") + Switches::GetName(setting.first) + (setting.second ? "-on" : "-off");
    return suffix;
}

std::string PoseName(const Options& options)
{
    char acName[160];
    std::snprintf(acName, sizeof(acName), "pose_x%g_y%g_z%g_yaw%g_pitch%g", options.afPose[0], options.afPose[1],
                  options.afPose[2], options.afPose[3], options.afPose[4]);
    return acName;
}

// The frame the last DrawFrame drew, from the back buffer, top row first.
bool WriteBackBuffer(const std::string& path)
{
    const int iWidth = DisplaySettings::Width;
    const int iHeight = DisplaySettings::Height;
    const size_t nPixels = static_cast<size_t>(iWidth) * iHeight;
    std::vector<unsigned char> vRGB(nPixels * 4);
    // Written whole under another name first: a stopped run leaves no half frame that
    // --resume would take for a finished one.
    const std::string partPath = path + ".part";
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Read as RGBA, the one form WebGL reads back too, and packed to RGB in place.
    glReadPixels(0, 0, iWidth, iHeight, GL_RGBA, GL_UNSIGNED_BYTE, vRGB.data());
    for (size_t i = 0; i < nPixels; ++i)
        for (size_t c = 0; c < 3; ++c)
            vRGB[i * 3 + c] = vRGB[i * 4 + c];
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(partPath.c_str(), iWidth, iHeight, 3, vRGB.data(), iWidth * 3) != 0 &&
           std::rename(partPath.c_str(), path.c_str()) == 0;
}

// One frame of direction with a key held, then released: what a short key tap is
// to the scene.
void TapKey(Scene& scene, ScriptedInput& input, Key eKey, double dDelta)
{
    input.SetKeyDown(eKey, true);
    scene.Direct(dDelta);
    input.SetKeyDown(eKey, false);
    scene.Direct(dDelta);
}

void SetUpView(Scene& scene, ScriptedInput& input, const Options& options);

// Every frame this run writes, by its number at the time step and its file name.
bool PlanFrames(const Options& options, const char* pPrefix, const std::string& suffix, capture::FramePlan& plan,
                std::string& problem)
{
    if (options.eView == View::Pose)
        plan = {{2, PoseName(options) + suffix}};
    else if (options.bAll)
        plan = capture::PlanLoop(Scene::kLoopSeconds, options.dFps, pPrefix, suffix);
    else
        return capture::PlanTimes(options.vTimes, options.dFps, pPrefix, suffix, plan, problem);
    return true;
}

// With --resume, the frames a stopped run wrote are kept and the run goes on after
// them; otherwise every frame is drawn.
size_t FirstFrameToDraw(const Options& options, const capture::FramePlan& plan)
{
    if (!options.bResume)
        return 0;
    const size_t nFirst = capture::FirstMissing(plan, options.outDir);
    if (nFirst == plan.size())
        std::cerr << "halcyra-capture: all " << plan.size() << " frames exist" << std::endl;
    else if (nFirst > 0)
        std::cerr << "halcyra-capture: " << nFirst << " of " << plan.size() << " frames exist; going on from "
                  << plan[nFirst].name << std::endl;
    return nFirst;
}

// Names the first of the files that exists already, and what would let the run go on;
// true when none does.
bool NoneExists(const CommandLine& commandLine, const std::vector<std::string>& vPaths, const char* pRemedy)
{
    std::error_code error;
    for (const std::string& path : vPaths)
        if (std::filesystem::exists(path, error))
        {
            std::cerr << commandLine.GetName() << ": " << path << " exists; " << pRemedy << std::endl;
            return false;
        }
    return true;
}

// Where the caller meant, also when the data is read from elsewhere.
std::string Absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The switches given, then the camera the frames are taken with.
void SetUpView(Scene& scene, ScriptedInput& input, const Options& options)
{
    const double dDelta = 1.0 / options.dFps;
    if (options.bOverlay)
        Switches::GetInstance()->Set(Switch::Overlay, true);
    for (const auto& setting : options.vSwitches)
        Switches::GetInstance()->Set(setting.first, setting.second);

    if (options.eView == View::Astronaut)
    {
        // Free mode, switch to the astronaut's camera, then back to the flight, which
        // now plays on while the astronaut's view is shown.
        TapKey(scene, input, Key::F1, dDelta);
        TapKey(scene, input, Key::Space, dDelta);
        TapKey(scene, input, Key::F1, dDelta);
    }
    else if (options.eView == View::Pose)
    {
        TapKey(scene, input, Key::F1, dDelta);
        Camera* pCamera = scene.GetFlightCamera();
        pCamera->Reset(Scene::kFieldOfView, DisplaySettings::AspectRatio, Scene::kFlightNear, Scene::kFar);
        pCamera->SetPosition(options.afPose[0], options.afPose[1], options.afPose[2]);
        pCamera->Yaw(options.afPose[3]);
        pCamera->Pitch(options.afPose[4]);
    }
}

// The capture's frame step: for each requested frame, direction alone carries the clock
// to the frame before it (the timeline moves exactly as whole frames would), and the
// frame loop draws that frame and the requested one, which is written.
class Capture
{
public:
    // Draws the plan's frames from nFirst on; the ones before it exist already.
    Capture(const Options& options, ScriptedInput& input, const capture::FramePlan& plan, size_t nFirst)
        : m_Options(options),
          m_Input(input),
          m_Plan(plan),
          m_iNext(nFirst),
          // Rewritten in place only where the frames' names reach the same terminal at
          // once: names that pass through a pipe arrive later, and would land inside it.
          m_Progress(plan.size(), nFirst, isatty(STDERR_FILENO) == 1 && isatty(STDOUT_FILENO) == 1)
    {
    }

    // Every planned frame written, or one that could not be.
    bool IsDone() const { return !m_bOk || m_iNext == m_Plan.size(); }
    bool IsOk() const { return m_bOk; }

    // The view is set up before the first step.
    void DrawFrame(Scene& scene, double dDelta)
    {
        if (!m_bViewSetUp)
        {
            SetUpView(scene, m_Input, m_Options);
            m_Progress.Start();
        }
        m_bViewSetUp = true;
        const long iRendered = 2;
        const long iFrame = m_Plan[m_iNext].iFrame;
        for (; m_iFrame < iFrame - iRendered; ++m_iFrame)
            scene.Direct(dDelta);
        Startup::DrawFrame(scene, dDelta);
        ++m_iFrame;
        if (m_iFrame < iFrame)
            return;
        const std::string path = m_Options.outDir + "/" + m_Plan[m_iNext].name + ".png";
        m_bOk = WriteBackBuffer(path);
        if (!m_bOk)
        {
            std::cerr << "halcyra-capture: cannot write " << path << ": " << std::strerror(errno) << std::endl;
            return;
        }
        m_Progress.Interrupt();
        std::cout << path << std::endl;
        ++m_iNext;
        if (m_Options.bAll && !m_Options.bQuiet)
            m_Progress.FrameDone();
    }

private:
    const Options& m_Options;
    ScriptedInput& m_Input;
    const capture::FramePlan& m_Plan;
    size_t m_iNext;
    capture::Progress m_Progress;
    long m_iFrame = 0;
    bool m_bViewSetUp = false;
    bool m_bOk = true;
};

#ifndef __EMSCRIPTEN__
void DeclareVideoOptions(CommandLine& commandLine, Options& options)
{
    commandLine.AddText("--video", "FILE",
                        "writes the flight as a video with its music instead of PNG frames: H.264 and AAC, 30 "
                        "frames per second, in an .mp4 or .mkv file",
                        options.videoPath);
    capture::AddSpanOptions(commandLine, options.dFrom, options.dTo);
    commandLine.AddInteger("--crf", "N", "the video's quality, x264's constant rate factor: 0 lossless, 51 worst", 0,
                           51, options.iQuality);
    commandLine.AddFlag("--no-audio", "a video without sound", options.bNoAudio);
    // A video is every frame of its span at its own rate, in its own file.
    for (const char* pOption : {"--times", "--pose", "--resume", "--fps", "--out"})
        commandLine.AddExclusion("--video", pOption);
    for (const char* pOption : {"--crf", "--no-audio"})
        commandLine.AddRequirement(pOption, "--video");
}

// Finishes the video and says how it ended; returns the exit status. A video stopped
// by a signal, or whose display went away, holds the frames handed on until then.
int EndVideo(capture::VideoCapture& video, const CommandLine& commandLine, const std::string& path, bool bDisplayLost,
             bool bQuiet)
{
    std::string problem;
    const bool bOk = video.Finish(problem, !bDisplayLost);
    video.EndProgressLine();
    if (bOk && !bQuiet)
        video.ReportTimes(stderr);
    const int iSignal = capture::StopSignal::Received();
    const int iStatus = iSignal != 0 ? 128 + iSignal : (bOk && !bDisplayLost ? 0 : 1);
    std::string how;
    if (iSignal != 0)
        how = std::string("stopped by ") + (iSignal == SIGINT ? "SIGINT" : "SIGTERM") + "; ";
    else if (bDisplayLost)
        how = "the display went away; ";
    if (!bOk)
        std::cerr << commandLine.GetName() << ": " << how << path << ": " << problem << std::endl;
    else if (!how.empty())
        std::cerr << commandLine.GetName() << ": " << how << path << " holds the first " << video.GetFramesWritten()
                  << " of " << video.GetFramesPlanned() << " frames" << std::endl;
    else
        std::cout << path << std::endl;
    return iStatus;
}

// The video of a span of the flight: refused before start-up when its file exists or
// cannot be written; a stop by signal finishes the file with the frames drawn so far.
int CaptureVideo(char** argv, const CommandLine& commandLine, Options& options)
{
    const std::string refusal = capture::VideoRefusal(options.videoPath, options.dFrom, options.dTo);
    if (!refusal.empty())
        return commandLine.Refuse(refusal);
    const capture::VideoSpan span = capture::SpanOf(options.dFrom, options.dTo);
    const std::string path = Absolute(options.videoPath);
    std::string problem;
    if (!options.bForce && !NoneExists(commandLine, {path}, "--force replaces it"))
        return 1;
    // Its folder is made where missing, as the frames' folder is.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!OutputPath::PrepareFolder(folder, problem) || !OutputPath::CheckFile(path, problem))
    {
        std::cerr << commandLine.GetName() << ": " << problem << std::endl;
        return 1;
    }

    ScriptedInput input;
    capture::VideoCapture video(
        capture::ReferenceVideoSettings(path, options.iQuality, !options.bNoAudio), span.iFirst, span.iEnd,
        [&input, &options](Scene& scene) { SetUpView(scene, input, options); }, !options.bQuiet);
    capture::StopSignal::Catch();
    FrameLoop loop;
    // A video runs at the scripted step.
    loop.dFixedStep = 1.0 / Scene::kScriptedFramesPerSecond;
    loop.isDone = [&video](Scene&) { return video.IsDone(); };
    const bool bQuiet = options.bQuiet;
    loop.step = [&video, &commandLine, &path, bQuiet](Scene& scene, double dDelta) {
        if (video.GetFramesDrawn() == 0)
            capture::LostDisplay::Catch(
                [&video, &commandLine, &path, bQuiet] { return EndVideo(video, commandLine, path, true, bQuiet); });
        video.DrawFrame(scene, dDelta);
    };
    if (!Startup::Launch(argv, LaunchSettings::Scripted("HALCYRA capture", &input), loop))
        return 1;
    return EndVideo(video, commandLine, path, false, options.bQuiet);
}

#else
// The page's capture tool writes PNG frames only: it has no video options to ask for one.
void DeclareVideoOptions(CommandLine&, Options&)
{
}

int CaptureVideo(char**, const CommandLine&, Options&)
{
    return 1;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CommandLine commandLine(argv[0], "the capture tool: replays the scripted flight at a fixed time step through "
                                     "the program's own frame and writes chosen frames as PNG images, or the "
                                     "flight as a video with its music.");
    DeclareOptions(commandLine, options);
    const int iStatus = commandLine.Parse(argc, argv);
    if (iStatus != CommandLine::Proceed)
        return iStatus;
    if (options.bAstronaut)
        options.eView = View::Astronaut;
    if (!options.videoPath.empty() || commandLine.WasGiven("--video"))
    {
        const int iVideoStatus = CaptureVideo(argv, commandLine, options);
        std::fflush(stdout);
        // Leave at once: the managers and the scene live until the process ends.
        std::_Exit(iVideoStatus);
    }
    std::sort(options.vTimes.begin(), options.vTimes.end());
    const char* pPrefix = options.eView == View::Astronaut ? "astronaut" : "frame";
    const std::string suffix = SettingsSuffix(options);
    capture::FramePlan vFrames;
    std::string problem;
    if (!PlanFrames(options, pPrefix, suffix, vFrames, problem))
        return commandLine.Refuse(problem);

    if (!OutputPath::PrepareFolder(options.outDir, problem))
    {
        std::cerr << commandLine.GetName() << ": " << problem << std::endl;
        return 1;
    }
    options.outDir = Absolute(options.outDir);

    // Every file this run writes, known before the first frame, so that nothing is
    // replaced without --force and a refusal costs no rendering.
    const size_t nFirst = FirstFrameToDraw(options, vFrames);
    std::vector<std::string> vPaths;
    for (size_t i = nFirst; i < vFrames.size(); ++i)
        vPaths.push_back(options.outDir + "/" + vFrames[i].name + ".png");
    const char* pRemedy = options.eView == View::Pose ? "--force replaces it"
                                                      : "--force replaces it, --resume goes on after it";
    if (!options.bForce && !NoneExists(commandLine, vPaths, pRemedy))
        return 1;

    // Silent audio unless the caller chose a driver: tools must not need a sound card.
    ScriptedInput input;
    Capture capture(options, input, vFrames, nFirst);
    FrameLoop loop;
    loop.dFixedStep = 1.0 / options.dFps;
    loop.isDone = [&capture](Scene&) { return capture.IsDone(); };
    loop.step = [&capture](Scene& scene, double dDelta) { capture.DrawFrame(scene, dDelta); };
    if (!Startup::Launch(argv, LaunchSettings::Scripted("HALCYRA capture", &input), loop))
        return 1;
    const bool bOk = capture.IsOk();
    std::fflush(stdout);
    // Leave at once: the managers and the scene live until the process ends.
    std::_Exit(bOk ? 0 : 1);
}
