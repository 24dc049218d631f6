// The capture tool: replays the scripted flight at a fixed time step through the
// program's own frame (Scene::RenderFrame) and writes chosen frames as PNG images,
// read back from the back buffer before the swap. Keys and mouse come from a script,
// so nothing typed on the machine can change what is captured.
//
//   halcyra-capture [--times 0.5,10,26 | --all] [--fps 30] [--out DIR]
//                   [--astronaut | --pose x,y,z,yaw,pitch]
//                   [--overlay] [--switch shadows=off,bloom=off,...] [--force]
//
// A file's name says what it holds: the time or the pose, then the overlay and the
// switches where given ("frame_032.000_overlay_bloom-off.png"), so that captures of
// the same moment with other settings sit side by side. An existing file is kept:
// the tool refuses to start unless --force allows it to replace them.
#include "QORV_CommandLine.h"
#include "QORV_DisplaySettings.h"
#include "QORV_Platform.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Startup.h"
#include "QORV_Switches.h"

#include <GL/glew.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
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
};

void DeclareOptions(CommandLine& commandLine, Options& options)
{
    commandLine.AddValue(
        "--times", "T1,T2,...", "seconds of the flight to capture (default 0.5)",
        [&options](const std::string& text) { return CommandLine::ReadNumbers(text, 0.0, 1000000.0, options.vTimes); });
    commandLine.AddFlag("--all", "captures the whole 80 s loop, every frame (an MP4 too where ffmpeg is installed)",
                        options.bAll);
    commandLine.AddNumber("--fps", "N", "the time step's frames per second", 0.1, 1000.0, options.dFps);
    commandLine.AddText("--out", "DIR", "the folder for the frames (default out/capture)", options.outDir);
    commandLine.AddFlag("--astronaut", "the astronaut's camera while the flight plays on", options.bAstronaut);
    commandLine.AddValue("--pose", "x,y,z,yaw,pitch", "free mode, the camera at x,y,z turned by yaw and pitch",
                         [&options](const std::string& text) {
                             std::vector<double> vNumbers;
                             if (!CommandLine::ReadNumbers(text, -1000000.0, 1000000.0, vNumbers) ||
                                 vNumbers.size() != 5)
                                 return false;
                             options.eView = View::Pose;
                             for (int k = 0; k < 5; ++k)
                                 options.afPose[k] = static_cast<float>(vNumbers[k]);
                             return true;
                         });
    commandLine.AddValue(
        "--switch", "NAME=on|off,...",
        "sets switches before the first frame: shadows, parallax, environment_map, bloom, flares, "
        "reuse, atmosphere",
        [&options](const std::string& text) { return Switches::ReadSettings(text, options.vSwitches); });
    commandLine.AddFlag("--overlay", "opens the overlay", options.bOverlay);
    commandLine.AddFlag("--force", "replaces frames that already exist", options.bForce);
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

bool MakeDirectories(const std::string& path)
{
    for (size_t nSlash = path.find('/', 1);; nSlash = path.find('/', nSlash + 1))
    {
        const std::string prefix = path.substr(0, nSlash);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (nSlash == std::string::npos)
            return true;
    }
}

// The frame the last RenderFrame drew, from the back buffer, top row first.
bool WriteBackBuffer(const std::string& path)
{
    const int iWidth = DisplaySettings::Width;
    const int iHeight = DisplaySettings::Height;
    std::vector<unsigned char> vRGB(static_cast<size_t>(iWidth) * iHeight * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, iWidth, iHeight, GL_RGB, GL_UNSIGNED_BYTE, vRGB.data());
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(path.c_str(), iWidth, iHeight, 3, vRGB.data(), iWidth * 3) != 0;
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

class Capture
{
public:
    Capture(Scene& scene, const Options& options) : m_Scene(scene), m_Options(options) {}

    // Advances the clock to frame iFrame, rendering only the last iRendered frames
    // before it: direction alone moves the timeline exactly as whole frames would.
    bool CaptureFrame(long iFrame, const std::string& name)
    {
        const long iRendered = 2;
        const double dDelta = 1.0 / m_Options.dFps;
        for (; m_iFrame < iFrame - iRendered; ++m_iFrame)
            m_Scene.Direct(dDelta);
        for (; m_iFrame < iFrame; ++m_iFrame)
        {
            m_Scene.RenderFrame(dDelta);
            if (m_iFrame + 1 == iFrame)
            {
                const std::string path = m_Options.outDir + "/" + name + ".png";
                if (!WriteBackBuffer(path))
                {
                    std::cerr << "halcyra-capture: cannot write " << path << std::endl;
                    return false;
                }
                std::cout << path << std::endl;
            }
            Platform::SwapBuffers();
        }
        return true;
    }

private:
    Scene& m_Scene;
    const Options& m_Options;
    long m_iFrame = 0;
};

std::string TimeName(const char* pPrefix, double dTime)
{
    char acName[64];
    std::snprintf(acName, sizeof(acName), "%s_%07.3f", pPrefix, dTime);
    return acName;
}

// The frames of this run only: the time's digits and this run's settings, so that
// frames of other settings in the same folder stay out of the video.
std::string VideoName(const char* pPrefix, const std::string& suffix)
{
    return std::string(pPrefix) + suffix + ".mp4";
}

void WriteVideo(const Options& options, const char* pPrefix, const std::string& suffix, double dFrameRate)
{
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
        return;
    const std::string video = options.outDir + "/" + VideoName(pPrefix, suffix);
    std::stringstream ssCommand;
    ssCommand << "ffmpeg -loglevel error -y -framerate " << dFrameRate << " -pattern_type glob -i '" << options.outDir
              << "/" << pPrefix << "_[0-9][0-9][0-9].[0-9][0-9][0-9]" << suffix
              << ".png' -pix_fmt yuv420p -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' '" << video << "'";
    if (std::system(ssCommand.str().c_str()) == 0)
        std::cout << video << std::endl;
}

typedef std::vector<std::pair<long, std::string>> FramePlan;

// Every frame this run writes, by its number at the time step and its file name.
FramePlan PlanFrames(const Options& options, const char* pPrefix, const std::string& suffix)
{
    FramePlan vFrames;
    if (options.eView == View::Pose)
        vFrames.emplace_back(2, PoseName(options) + suffix);
    else if (options.bAll)
    {
        // The whole loop: frame k shows the clock at k time steps.
        const long iFrames = std::lround(Scene::kLoopSeconds * options.dFps);
        for (long iFrame = 1; iFrame <= iFrames; ++iFrame)
            vFrames.emplace_back(iFrame, TimeName(pPrefix, static_cast<double>(iFrame) / options.dFps) + suffix);
    }
    else
    {
        long iLastFrame = 0;
        for (double dTime : options.vTimes)
        {
            const long iFrame = std::max(iLastFrame + 1, std::max(1L, std::lround(dTime * options.dFps)));
            vFrames.emplace_back(iFrame, TimeName(pPrefix, dTime) + suffix);
            iLastFrame = iFrame;
        }
    }
    return vFrames;
}

// Names the first of the files that exists already; true when none does.
bool NoneExists(const CommandLine& commandLine, const std::vector<std::string>& vPaths)
{
    std::error_code error;
    for (const std::string& path : vPaths)
        if (std::filesystem::exists(path, error))
        {
            std::cerr << commandLine.GetName() << ": " << path << " exists; --force replaces it" << std::endl;
            return false;
        }
    return true;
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

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CommandLine commandLine(argv[0], "the capture tool: replays the scripted flight at a fixed time step through "
                                     "the program's own frame and writes chosen frames as PNG images.");
    DeclareOptions(commandLine, options);
    const int iStatus = commandLine.Parse(argc, argv);
    if (iStatus != CommandLine::Proceed)
        return iStatus;
    if (options.bAstronaut && options.eView == View::Pose)
        return commandLine.Refuse("--astronaut and --pose cannot be used together");
    if (options.bAstronaut)
        options.eView = View::Astronaut;
    std::sort(options.vTimes.begin(), options.vTimes.end());

    if (!MakeDirectories(options.outDir))
    {
        std::cerr << commandLine.GetName() << ": cannot create " << options.outDir << std::endl;
        return 1;
    }
    // The frames go where the caller meant, also when the data is read from elsewhere.
    std::error_code error;
    const std::filesystem::path outDir = std::filesystem::absolute(options.outDir, error);
    if (!error)
        options.outDir = outDir.lexically_normal().string();

    // Every file this run writes, known before the first frame, so that nothing is
    // replaced without --force and a refusal costs no rendering.
    const char* pPrefix = options.eView == View::Astronaut ? "astronaut" : "frame";
    const std::string suffix = SettingsSuffix(options);
    const FramePlan vFrames = PlanFrames(options, pPrefix, suffix);
    std::vector<std::string> vPaths;
    for (const auto& frame : vFrames)
        vPaths.push_back(options.outDir + "/" + frame.second + ".png");
    const bool bVideo = options.eView != View::Pose && (options.bAll || options.vTimes.size() > 1);
    if (bVideo)
        vPaths.push_back(options.outDir + "/" + VideoName(pPrefix, suffix));
    if (!options.bForce && !NoneExists(commandLine, vPaths))
        return 1;

    // Silent audio unless the caller chose a driver: tools must not need a sound card.
    ScriptedInput input;
    Scene* pScene = Startup::Launch(argv, LaunchSettings::Scripted("HALCYRA capture", &input));
    if (pScene == nullptr)
        return 1;
    SetUpView(*pScene, input, options);

    Capture capture(*pScene, options);
    bool bOk = true;
    for (size_t i = 0; bOk && i < vFrames.size(); ++i)
        bOk = capture.CaptureFrame(vFrames[i].first, vFrames[i].second);
    if (bOk && bVideo)
        WriteVideo(options, pPrefix, suffix, options.bAll ? options.dFps : 2.0);
    std::fflush(stdout);
    // Leave at once: the managers and the scene live until the process ends.
    std::_Exit(bOk ? 0 : 1);
}
