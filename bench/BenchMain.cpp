// The benchmark: the program's frame at the reference size, measured on the CPU with
// glFinish (llvmpipe's timer queries are unreliable). It reports the median frame
// time, each pass's median, the same passes drawn with a pass-through shader pair
// (the floor, no cheaper frame can draw the same work), start-up time, peak resident
// memory and heap allocations per frame after the first.
//
//   halcyra-bench [--frames N] [--warmup N] [--at SECONDS] [--json FILE]
#include "AllocationCounter.h"
#include "FloorRenderer.h"
#include "ProgramStartup.h"

#include "QORV_DisplaySettings.h"
#include "QORV_EnvironmentCubeMap.h"
#include "QORV_ObjectManager.h"
#include "QORV_Platform.h"
#include "QORV_PostProcessingEffects.h"
#include "QORV_ScriptedInput.h"
#include "QORV_ShadowMap.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QORV;

namespace
{

enum Pass
{
    CubeMap,
    ShadowMapPass,
    ScenePass,
    Bloom,
    Flares,
    Present,
    PassCount
};

const char* const kPassNames[PassCount] = {"cube_map", "shadow_map", "scene", "bloom", "flares", "present"};

struct Options
{
    int iFrames = 30;
    int iWarmup = 3;
    double dAt = 32.0;
    std::string jsonPath;
};

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> vValues)
{
    if (vValues.empty())
        return 0.0;
    std::sort(vValues.begin(), vValues.end());
    const size_t n = vValues.size();
    return n % 2 == 1 ? vValues[n / 2] : 0.5 * (vValues[n / 2 - 1] + vValues[n / 2]);
}

// Seconds since this process was started by the kernel (before the dynamic loader ran).
double SecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::stringstream ssFields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long nStartTicks = 0;
    for (int i = 3; i <= 22 && ssFields >> field; ++i)
        if (i == 22)
            nStartTicks = std::stoull(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double dNow = static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
    return dNow - static_cast<double>(nStartTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of /proc/self/status in kB ("VmHWM:", the peak, or "VmRSS:", the present), in MiB.
double ResidentMiB(const char* pField)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t nLength = std::char_traits<char>::length(pField);
    while (std::getline(status, line))
        if (line.compare(0, nLength, pField) == 0)
            return std::stod(line.substr(nLength)) / 1024.0;
    return 0.0;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string arg = argv[i];
        const char* pValue = argv[i + 1];
        if (arg == "--frames")
            options.iFrames = std::atoi(pValue);
        else if (arg == "--warmup")
            options.iWarmup = std::atoi(pValue);
        else if (arg == "--at")
            options.dAt = std::atof(pValue);
        else if (arg == "--json")
            options.jsonPath = pValue;
        else
            return false;
    }
    return argc % 2 == 1 && options.iFrames > 0 && options.iWarmup >= 0 && options.dAt >= 0.0;
}

// Times one pass: everything queued before it is finished first, and it is finished
// before the clock is read again.
template <typename Work>
double TimePass(Work work)
{
    glFinish();
    const Clock::time_point start = Clock::now();
    work();
    glFinish();
    return Milliseconds(start, Clock::now());
}

double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
}

// Times a whole frame by the wall clock and by the CPU time of the whole process,
// the renderer's threads included: the second hardly depends on what else runs.
template <typename Work>
void TimeFrame(std::vector<double>& vWallTimes, std::vector<double>& vCpuTimes, Work work)
{
    glFinish();
    const double dCpuStart = ProcessCpuMilliseconds();
    const Clock::time_point start = Clock::now();
    work();
    glFinish();
    vWallTimes.push_back(Milliseconds(start, Clock::now()));
    vCpuTimes.push_back(ProcessCpuMilliseconds() - dCpuStart);
}

// The scene's frame, pass by pass, in the order and with the calls of
// Scene::RenderPasses, each pass timed on its own.
void RenderRealPasses(Scene& scene, std::vector<double> avPassTimes[PassCount])
{
    Camera* pCamera = scene.GetActiveCamera();
    const glm::mat4 m4View = pCamera->GetViewMatrix();
    const glm::mat4 m4ViewProjection = pCamera->GetProjectionMatrix() * m4View;
    const glm::vec3 v3Eye = pCamera->GetPosition();
    ObjectManager* pObjects = ObjectManager::GetInstance();
    PostProcessingEffects* pPost = PostProcessingEffects::GetInstance();
    pObjects->GetSkybox()->SetPosition(v3Eye);

    avPassTimes[CubeMap].push_back(TimePass(
        [&] { EnvironmentCubeMap::GetInstance()->Render(pObjects->GetAstronaut()->GetReflectionCenter()); }));
    avPassTimes[ShadowMapPass].push_back(TimePass([&] {
        ShadowMap::GetInstance()->UpdateMatrices(pObjects->GetLight1()->GetPosition(), glm::vec3(0.0f));
        ShadowMap::GetInstance()->Render();
    }));
    avPassTimes[ScenePass].push_back(TimePass([&] {
        pPost->BeginFrame();
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        pObjects->RenderScene(v3Eye, m4ViewProjection, m4View);
        pObjects->RenderEnvironmentMapped(v3Eye, m4ViewProjection, m4View);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    }));
    avPassTimes[Bloom].push_back(TimePass([&] { pPost->RenderBloom(); }));
    avPassTimes[Flares].push_back(TimePass([&] { pPost->RenderLensFlares(m4ViewProjection); }));
    avPassTimes[Present].push_back(TimePass([&] {
        pPost->Present();
        Platform::SwapBuffers();
    }));
}

// The floor's frame; with pass times asked for, each pass is timed on its own.
void RenderFloorPasses(Scene& scene, Bench::FloorRenderer& floor, std::vector<double>* avPassTimes)
{
    Camera* pCamera = scene.GetActiveCamera();
    const glm::mat4 m4ViewProjection = pCamera->GetProjectionMatrix() * pCamera->GetViewMatrix();
    ObjectManager* pObjects = ObjectManager::GetInstance();
    pObjects->GetSkybox()->SetPosition(pCamera->GetPosition());
    const bool bFlares = PostProcessingEffects::GetInstance()->AreLensFlaresDrawn();
    const auto step = [avPassTimes](Pass ePass, auto work) {
        if (avPassTimes != nullptr)
            avPassTimes[ePass].push_back(TimePass(work));
        else
            work();
    };

    step(CubeMap, [&] { floor.RenderCubeMap(pObjects->GetAstronaut()->GetReflectionCenter()); });
    step(ShadowMapPass, [&] { floor.RenderShadowMap(ShadowMap::GetInstance()->GetViewProjectionMatrix()); });
    step(ScenePass, [&] { floor.RenderScene(m4ViewProjection); });
    step(Bloom, [&] { floor.RenderBloom(); });
    step(Flares, [&] {
        if (bFlares)
            floor.RenderLensFlares();
    });
    step(Present, [&] {
        floor.Present(bFlares);
        Platform::SwapBuffers();
    });
}

struct Results
{
    double dFrameMs = 0.0;
    double dFloorFrameMs = 0.0;
    double dFrameCpuMs = 0.0;
    double dFloorFrameCpuMs = 0.0;
    double adPassMs[PassCount] = {};
    double adFloorPassMs[PassCount] = {};
    double dStartupSeconds = 0.0;
    double dStartupCpuSeconds = 0.0;
    double dPeakRssMiB = 0.0;
    double dRssMiB = 0.0;
    double dAllocationsPerFrame = 0.0;
    double dProcessAllocationsPerFrame = 0.0;
    bool bLensFlaresDrawn = false;
    int iFrames = 0;
    double dAt = 0.0;
};

void PrintTable(const Results& r)
{
    const double dRatio = r.dFloorFrameMs > 0.0 ? r.dFrameMs / r.dFloorFrameMs : 0.0;
    std::printf("Halcyra benchmark: %d x %d, %d frames from t = %.1f s of the flight%s\n", DisplaySettings::Width,
                DisplaySettings::Height, r.iFrames, r.dAt, r.bLensFlaresDrawn ? " (sun on screen)" : "");
    std::printf("| %-24s | %10s | %10s | %6s |\n", "figure", "real", "floor", "ratio");
    std::printf("|%s|%s|%s|%s|\n", std::string(26, '-').c_str(), std::string(12, '-').c_str(),
                std::string(12, '-').c_str(), std::string(8, '-').c_str());
    std::printf("| %-24s | %7.1f ms | %7.1f ms | %6.2f |\n", "frame (median)", r.dFrameMs, r.dFloorFrameMs, dRatio);
    const double dCpuRatio = r.dFloorFrameCpuMs > 0.0 ? r.dFrameCpuMs / r.dFloorFrameCpuMs : 0.0;
    std::printf("| %-24s | %7.1f ms | %7.1f ms | %6.2f |\n", "frame, CPU time (median)", r.dFrameCpuMs,
                r.dFloorFrameCpuMs, dCpuRatio);
    for (int i = 0; i < PassCount; ++i)
    {
        const double dPassRatio = r.adFloorPassMs[i] > 0.0 ? r.adPassMs[i] / r.adFloorPassMs[i] : 0.0;
        std::printf("| %-24s | %7.1f ms | %7.1f ms | %6.2f |\n", (std::string("  ") + kPassNames[i]).c_str(),
                    r.adPassMs[i], r.adFloorPassMs[i], dPassRatio);
    }
    std::printf("| %-24s | %8.2f s | %10s | %6s |\n", "start-up to first frame", r.dStartupSeconds, "", "");
    std::printf("| %-24s | %8.2f s | %10s | %6s |\n", "  CPU time until then", r.dStartupCpuSeconds, "", "");
    std::printf("| %-24s | %6.0f MiB | %10s | %6s |\n", "peak resident memory", r.dPeakRssMiB, "", "");
    std::printf("| %-24s | %6.0f MiB | %10s | %6s |\n", "  resident while running", r.dRssMiB, "", "");
    std::printf("| %-24s | %10.1f | %10s | %6s |\n", "allocations per frame", r.dAllocationsPerFrame, "", "");
    std::printf("| %-24s | %10.1f | %10s | %6s |\n", "  driver's (information)", r.dProcessAllocationsPerFrame, "",
                "");
}

bool WriteJson(const Results& r, const std::string& path)
{
    std::ofstream json(path);
    if (!json)
        return false;
    const double dRatio = r.dFloorFrameMs > 0.0 ? r.dFrameMs / r.dFloorFrameMs : 0.0;
    json << "{\n";
    json << "  \"width\": " << DisplaySettings::Width << ",\n";
    json << "  \"height\": " << DisplaySettings::Height << ",\n";
    json << "  \"frames\": " << r.iFrames << ",\n";
    json << "  \"flight_time_s\": " << r.dAt << ",\n";
    json << "  \"lens_flares_drawn\": " << (r.bLensFlaresDrawn ? "true" : "false") << ",\n";
    json << "  \"frame_ms\": " << r.dFrameMs << ",\n";
    json << "  \"floor_frame_ms\": " << r.dFloorFrameMs << ",\n";
    json << "  \"frame_to_floor_ratio\": " << dRatio << ",\n";
    json << "  \"frame_cpu_ms\": " << r.dFrameCpuMs << ",\n";
    json << "  \"floor_frame_cpu_ms\": " << r.dFloorFrameCpuMs << ",\n";
    const char* apGroups[2] = {"pass_ms", "floor_pass_ms"};
    const double* apValues[2] = {r.adPassMs, r.adFloorPassMs};
    for (int g = 0; g < 2; ++g)
    {
        json << "  \"" << apGroups[g] << "\": {";
        for (int i = 0; i < PassCount; ++i)
            json << (i == 0 ? "" : ", ") << "\"" << kPassNames[i] << "\": " << apValues[g][i];
        json << "},\n";
    }
    json << "  \"startup_s\": " << r.dStartupSeconds << ",\n";
    json << "  \"startup_cpu_s\": " << r.dStartupCpuSeconds << ",\n";
    json << "  \"peak_rss_mib\": " << r.dPeakRssMiB << ",\n";
    json << "  \"rss_mib\": " << r.dRssMiB << ",\n";
    json << "  \"allocations_per_frame\": " << r.dAllocationsPerFrame << ",\n";
    json << "  \"process_allocations_per_frame\": " << r.dProcessAllocationsPerFrame << "\n";
    json << "}\n";
    return static_cast<bool>(json);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::cerr << "usage: halcyra-bench [--frames N] [--warmup N] [--at SECONDS] [--json FILE]\n";
        return 2;
    }
    Tools::UseDummyAudioUnlessSet();
    ScriptedInput input;
    Platform::SetInputSource(&input);

    Results results;
    results.iFrames = options.iFrames;
    results.dAt = options.dAt;
    const double dDelta = 1.0 / 30.0;

    // Start-up: from the process's start to the first frame on screen.
    Scene& scene = *Tools::StartProgram("HALCYRA benchmark");
    scene.RenderFrame(dDelta);
    Platform::SwapBuffers();
    glFinish();
    results.dStartupSeconds = SecondsSinceProcessStart();
    results.dStartupCpuSeconds = ProcessCpuMilliseconds() / 1000.0;

    // Jump along the flight: direction alone moves the timeline as frames would.
    for (double dTime = dDelta; dTime + 0.5 * dDelta < options.dAt; dTime += dDelta)
        scene.Direct(dDelta);
    for (int i = 0; i < options.iWarmup; ++i)
    {
        scene.RenderFrame(dDelta);
        Platform::SwapBuffers();
    }
    // The program's memory, before the floor adds targets and a program of its own.
    results.dPeakRssMiB = ResidentMiB("VmHWM:");
    results.dRssMiB = ResidentMiB("VmRSS:");
    Bench::FloorRenderer floor;
    for (int i = 0; i < options.iWarmup; ++i)
        RenderFloorPasses(scene, floor, nullptr);

    // Each round runs a whole frame as the frame loop does, the same frame pass by
    // pass, and the floor both ways: whatever else the machine does at the time
    // weighs on all four alike. The allocation counts cover the whole frames only.
    std::vector<double> vFrameTimes;
    std::vector<double> vFrameCpuTimes;
    std::vector<double> vFloorFrameTimes;
    std::vector<double> vFloorFrameCpuTimes;
    std::vector<double> avPassTimes[PassCount];
    std::vector<double> avFloorTimes[PassCount];
    for (std::vector<double>* pTimes : {&vFrameTimes, &vFrameCpuTimes, &vFloorFrameTimes, &vFloorFrameCpuTimes})
        pTimes->reserve(options.iFrames);
    for (int i = 0; i < PassCount; ++i)
    {
        avPassTimes[i].reserve(options.iFrames);
        avFloorTimes[i].reserve(options.iFrames);
    }
    std::uint64_t nProgramAllocations = 0;
    std::uint64_t nProcessAllocations = 0;
    for (int i = 0; i < options.iFrames; ++i)
    {
        const std::uint64_t nProgramBefore = Bench::ProgramAllocations();
        const std::uint64_t nProcessBefore = Bench::ProcessAllocations();
        TimeFrame(vFrameTimes, vFrameCpuTimes, [&] {
            scene.RenderFrame(dDelta);
            Platform::SwapBuffers();
        });
        nProgramAllocations += Bench::ProgramAllocations() - nProgramBefore;
        nProcessAllocations += Bench::ProcessAllocations() - nProcessBefore;
        results.bLensFlaresDrawn = PostProcessingEffects::GetInstance()->AreLensFlaresDrawn();

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        scene.Direct(dDelta);
        RenderRealPasses(scene, avPassTimes);

        TimeFrame(vFloorFrameTimes, vFloorFrameCpuTimes, [&] {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            RenderFloorPasses(scene, floor, nullptr);
        });
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        RenderFloorPasses(scene, floor, avFloorTimes);
    }
    results.dAllocationsPerFrame = static_cast<double>(nProgramAllocations) / options.iFrames;
    results.dProcessAllocationsPerFrame = static_cast<double>(nProcessAllocations) / options.iFrames;
    results.dFrameMs = Median(vFrameTimes);
    results.dFrameCpuMs = Median(vFrameCpuTimes);
    results.dFloorFrameMs = Median(vFloorFrameTimes);
    results.dFloorFrameCpuMs = Median(vFloorFrameCpuTimes);
    for (int i = 0; i < PassCount; ++i)
    {
        results.adPassMs[i] = Median(avPassTimes[i]);
        results.adFloorPassMs[i] = Median(avFloorTimes[i]);
    }

    PrintTable(results);
    if (!options.jsonPath.empty() && !WriteJson(results, options.jsonPath))
    {
        std::cerr << "halcyra-bench: cannot write " << options.jsonPath << std::endl;
        std::_Exit(1);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
