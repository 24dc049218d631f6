// What the real program plays, recorded with SDL's disk driver (44100 Hz, 16-bit
// stereo, written in real time): the music from the start at full volume, then, once
// the astronaut camera is active, the music at a fifth with the breathing over it.
#include "DesktopDriver.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{

using namespace QORV::Test;

const int kRate = 44100;

std::vector<float> ReadRecordedMono(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<float> vMono;
    std::vector<char> vBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t nFrames = vBytes.size() / 4;
    vMono.resize(nFrames);
    for (size_t i = 0; i < nFrames; ++i)
    {
        std::int16_t aSample[2];
        std::memcpy(aSample, &vBytes[i * 4], 4);
        vMono[i] = (aSample[0] + aSample[1]) / 65536.0f;
    }
    return vMono;
}

std::vector<float> DecodeMono(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* pFile = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> vMono;
    if (pFile == nullptr)
        return vMono;
    std::vector<float> vInterleaved(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(pFile, vInterleaved.data(), info.frames);
    sf_close(pFile);
    vMono.resize(static_cast<size_t>(info.frames));
    for (size_t i = 0; i < vMono.size(); ++i)
    {
        float fSum = 0.0f;
        for (int c = 0; c < info.channels; ++c)
            fSum += vInterleaved[i * info.channels + c];
        vMono[i] = fSum / static_cast<float>(info.channels);
    }
    return vMono;
}

// Least-squares gain of the music in the recording over one window, and what is
// left over once that much music is taken away.
struct WindowFit
{
    double dGain;
    double dResidualRMS;
};

WindowFit FitWindow(const std::vector<float>& vRecorded, const std::vector<float>& vMusic, size_t nStart,
                    size_t nLength, size_t nLag)
{
    double dCross = 0.0;
    double dMusicEnergy = 0.0;
    for (size_t i = nStart; i < nStart + nLength; ++i)
    {
        dCross += static_cast<double>(vRecorded[i]) * vMusic[i - nLag];
        dMusicEnergy += static_cast<double>(vMusic[i - nLag]) * vMusic[i - nLag];
    }
    const double dGain = dMusicEnergy > 0.0 ? dCross / dMusicEnergy : 0.0;
    double dResidual = 0.0;
    for (size_t i = nStart; i < nStart + nLength; ++i)
    {
        const double dLeft = vRecorded[i] - dGain * vMusic[i - nLag];
        dResidual += dLeft * dLeft;
    }
    return {dGain, std::sqrt(dResidual / static_cast<double>(nLength))};
}

TEST(SceneSoundMix, MusicFromTheStartThenAFifthWithBreathingOnTheAstronautCamera)
{
    const std::string recording = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/scene_sound_mix.raw";
    RunningProgram program({BinaryPath("halcyra-800x600")}, HALCYRA_SOURCE_DIR,
                           {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + recording});
    ASSERT_FALSE(WaitForTitledWindow(program).empty());
    ASSERT_TRUE(WaitForPicture("sound-mix-flight"));
    // Some seconds of the flight's mix, then the astronaut camera in free mode.
    SleepSeconds(3.0);
    const Image flight = Screenshot("sound-mix-flight");
    Shell("xdotool key F1 space");
    Image astronaut;
    ASSERT_TRUE(WaitForChange(flight, "sound-mix-astronaut", astronaut));
    SleepSeconds(4.0);
    Shell("xdotool key Escape");
    const ProgramResult result = program.Wait(120.0);
    ASSERT_EQ(result.iExitStatus, 0) << result.stderrText;

    const std::vector<float> vRecorded = ReadRecordedMono(recording);
    const std::vector<float> vMusic = DecodeMono(std::string(HALCYRA_SOURCE_DIR) + "/resources/sounds/sound1.mp3");
    ASSERT_GT(vRecorded.size(), static_cast<size_t>(3 * kRate));
    ASSERT_GT(vMusic.size(), vRecorded.size());

    // The music starts a few mixer buffers after the device opens, and decoders
    // differ in their start padding: find that lag first.
    const size_t nWindow = kRate / 4;
    size_t nBestLag = 0;
    double dBestGain = 0.0;
    for (size_t nLag = 0; nLag < static_cast<size_t>(kRate / 2); nLag += 1)
    {
        const double dGain = FitWindow(vRecorded, vMusic, kRate / 2, nWindow, nLag).dGain;
        if (dGain > dBestGain)
        {
            dBestGain = dGain;
            nBestLag = nLag;
        }
    }

    const WindowFit start = FitWindow(vRecorded, vMusic, kRate / 2, nWindow, nBestLag);
    EXPECT_NEAR(start.dGain, 1.0, 0.05) << "music at full volume from the start";
    const size_t nEnd = vRecorded.size() - 2 * nWindow;
    const WindowFit end = FitWindow(vRecorded, vMusic, nEnd, nWindow, nBestLag);
    EXPECT_NEAR(end.dGain, 0.2, 0.03) << "the music falls to a fifth";
    EXPECT_GT(end.dResidualRMS, 4.0 * start.dResidualRMS + 1e-3) << "the breathing plays over it";
}

} // namespace
