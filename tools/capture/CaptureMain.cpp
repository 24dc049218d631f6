// The capture tool: replays the scripted flight at a fixed time step through the
// program's own frame (Scene::RenderFrame) and writes chosen frames as PNG images,
// read back from the back buffer before the swap. Keys and mouse come from a script,
// so nothing typed on the machine can change what is captured.
//
//   halcyra-capture [--times 0.5,10,26 | --all] [--fps 30] [--out DIR]
//                   [--astronaut | --pose x,y,z,yaw,pitch]
//                   [--overlay] [--switch shadows=off,bloom=off,...]
#include "QORV_DataFolder.h"
#include "QORV_DisplaySettings.h"
#include "QORV_LargePages.h"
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
};

const char* kUsage = "usage: halcyra-capture [--times T1,T2,... | --all] [--fps N] [--out DIR]\n"
                     "                       [--astronaut | --pose x,y,z,yaw,pitch]\n"
                     "                       [--overlay] [--switch NAME=on|off,...]\n"
                     "  switch names: shadows, parallax, environment_map, bloom, flares, reuse\n";

bool ParseNumbers(const std::string& text, std::vector<double>& vNumbers)
{
    vNumbers.clear();
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ','))
    {
        char* pEnd = nullptr;
        const double dValue = std::strtod(item.c_str(), &pEnd);
        if (item.empty() || *pEnd != '\0' || !std::isfinite(dValue))
            return false;
        vNumbers.push_back(dValue);
    }
    return !vNumbers.empty();
}

// "shadows=off,bloom=off": each item a switch's name, "=", then "on" or "off".
bool ParseSwitches(const std::string& text, std::vector<std::pair<Switch, bool>>& vSwitches)
{
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ','))
    {
        const size_t nEquals = item.find('=');
        if (nEquals == std::string::npos)
            return false;
        const std::string value = item.substr(nEquals + 1);
        Switch eSwitch = Switch::Overlay;
        if (!Switches::FindByName(item.substr(0, nEquals).c_str(), eSwitch) || (value != "on" && value != "off"))
            return false;
        vSwitches.emplace_back(eSwitch, value == "on");
    }
    return !vSwitches.empty();
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool bHasValue = i + 1 < argc;
        std::vector<double> vNumbers;
        if (arg == "--all")
            options.bAll = true;
        else if (arg == "--astronaut")
            options.eView = View::Astronaut;
        else if (arg == "--times" && bHasValue && ParseNumbers(argv[++i], vNumbers))
            options.vTimes = vNumbers;
        else if (arg == "--fps" && bHasValue && ParseNumbers(argv[++i], vNumbers) && vNumbers.size() == 1 &&
                 vNumbers[0] > 0.0)
            options.dFps = vNumbers[0];
        else if (arg == "--overlay")
            options.vSwitches.emplace_back(Switch::Overlay, true);
        else if (arg == "--switch" && bHasValue)
        {
            if (!ParseSwitches(argv[++i], options.vSwitches))
                return false;
        }
        else if (arg == "--out" && bHasValue)
            options.outDir = argv[++i];
        else if (arg == "--pose" && bHasValue && ParseNumbers(argv[++i], vNumbers) && vNumbers.size() == 5)
        {
            options.eView = View::Pose;
            for (int k = 0; k < 5; ++k)
                options.afPose[k] = static_cast<float>(vNumbers[k]);
        }
        else
            return false;
    }
    for (double dTime : options.vTimes)
        if (dTime < 0.0)
            return false;
    std::sort(options.vTimes.begin(), options.vTimes.end());
    return true;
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

void WriteVideo(const Options& options, const char* pPrefix, double dFrameRate)
{
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
        return;
    std::stringstream ssCommand;
    ssCommand << "ffmpeg -loglevel error -y -framerate " << dFrameRate << " -pattern_type glob -i '" << options.outDir
              << "/" << pPrefix << "_*.png' -pix_fmt yuv420p -vf 'scale=trunc(iw/2)*2:trunc(ih/2)*2' '"
              << options.outDir << "/" << pPrefix << ".mp4'";
    if (std::system(ssCommand.str().c_str()) == 0)
        std::cout << options.outDir << "/" << pPrefix << ".mp4" << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    LargePages::Request(argv);
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::cerr << kUsage;
        return 2;
    }
    if (!MakeDirectories(options.outDir))
    {
        std::cerr << "halcyra-capture: cannot create " << options.outDir << std::endl;
        return 1;
    }
    // The frames go where the caller meant, also when the data is read from elsewhere.
    std::error_code error;
    const std::filesystem::path outDir = std::filesystem::absolute(options.outDir, error);
    if (!error)
        options.outDir = outDir.lexically_normal().string();
    if (!DataFolder::Enter())
        return 1;

    // Silent audio unless the caller chose a driver: tools must not need a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Installed before the scene exists, so that it parks the scripted mouse.
    ScriptedInput input;
    Platform::SetInputSource(&input);
    Scene& scene = *Startup::Start("HALCYRA capture");
    const double dDelta = 1.0 / options.dFps;
    for (const auto& setting : options.vSwitches)
        Switches::GetInstance()->Set(setting.first, setting.second);

    const char* pPrefix = "frame";
    if (options.eView == View::Astronaut)
    {
        // Free mode, switch to the astronaut's camera, then back to the flight, which
        // now plays on while the astronaut's view is shown.
        TapKey(scene, input, Key::F1, dDelta);
        TapKey(scene, input, Key::Space, dDelta);
        TapKey(scene, input, Key::F1, dDelta);
        pPrefix = "astronaut";
    }
    else if (options.eView == View::Pose)
    {
        TapKey(scene, input, Key::F1, dDelta);
        Camera* pCamera = scene.GetFlightCamera();
        pCamera->Reset(45.0f, DisplaySettings::AspectRatio, 0.1f, 1000.0f);
        pCamera->SetPosition(options.afPose[0], options.afPose[1], options.afPose[2]);
        pCamera->Yaw(options.afPose[3]);
        pCamera->Pitch(options.afPose[4]);
        pPrefix = "pose";
    }

    Capture capture(scene, options);
    bool bOk = true;
    if (options.eView == View::Pose)
        bOk = capture.CaptureFrame(2, pPrefix);
    else if (options.bAll)
    {
        // The whole loop: frame k shows the clock at k time steps.
        const long iFrames = std::lround(80.0 * options.dFps);
        for (long iFrame = 1; bOk && iFrame <= iFrames; ++iFrame)
            bOk = capture.CaptureFrame(iFrame, TimeName(pPrefix, static_cast<double>(iFrame) / options.dFps));
        if (bOk)
            WriteVideo(options, pPrefix, options.dFps);
    }
    else
    {
        long iLastFrame = 0;
        for (size_t i = 0; bOk && i < options.vTimes.size(); ++i)
        {
            const long iFrame = std::max(iLastFrame + 1, std::max(1L, std::lround(options.vTimes[i] * options.dFps)));
            bOk = capture.CaptureFrame(iFrame, TimeName(pPrefix, options.vTimes[i]));
            iLastFrame = iFrame;
        }
        if (bOk && options.vTimes.size() > 1)
            WriteVideo(options, pPrefix, 2.0);
    }
    std::fflush(stdout);
    // Leave at once: the managers and the scene live until the process ends.
    std::_Exit(bOk ? 0 : 1);
}
