// What the real program plays, recorded with SDL's disk driver (44100 Hz, 16-bit
// stereo, written in real time): the music from the start at full volume, then, once
// the astronaut camera is active, the music at a fifth with the breathing over it.
// Both sounds are known, so the recording is fitted against them sample by sample.
#include "DesktopDriver.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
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

// Least-squares gains of the music and of the breathing (started at nBreathingStart)
// over one window, solved together.
struct MixFit
{
    double dMusicGain;
    double dBreathingGain;
    double dResidualRMS;
};

MixFit FitMix(const std::vector<float>& vRecorded, const std::vector<float>& vMusic, size_t nMusicLag,
              const std::vector<float>& vBreathing, size_t nBreathingStart, size_t nStart, size_t nLength)
{
    double dMM = 0.0, dBB = 0.0, dMB = 0.0, dRM = 0.0, dRB = 0.0, dRR = 0.0;
    for (size_t i = nStart; i < nStart + nLength; ++i)
    {
        const double m = vMusic[i - nMusicLag];
        const size_t nBreath = i - nBreathingStart;
        const double b = nBreath < vBreathing.size() ? vBreathing[nBreath] : 0.0;
        const double r = vRecorded[i];
        dMM += m * m;
        dBB += b * b;
        dMB += m * b;
        dRM += r * m;
        dRB += r * b;
        dRR += r * r;
    }
    const double dDeterminant = dMM * dBB - dMB * dMB;
    if (dDeterminant <= 0.0)
        return {0.0, 0.0, 1e30};
    const double dMusicGain = (dRM * dBB - dRB * dMB) / dDeterminant;
    const double dBreathingGain = (dRB * dMM - dRM * dMB) / dDeterminant;
    // |r - g*m - h*b|^2 expanded, so each candidate costs one pass.
    const double dResidual = dRR - 2.0 * (dMusicGain * dRM + dBreathingGain * dRB) + dMusicGain * dMusicGain * dMM +
                             dBreathingGain * dBreathingGain * dBB + 2.0 * dMusicGain * dBreathingGain * dMB;
    return {dMusicGain, dBreathingGain, std::sqrt(std::max(dResidual, 0.0) / static_cast<double>(nLength))};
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

    // The switch to the astronaut camera: the first 10 ms block where the recording
    // stops being the music at full volume.
    const size_t nBlock = kRate / 100;
    size_t nSwitch = 0;
    for (size_t nAt = kRate / 2; nAt + nBlock < vRecorded.size() && nSwitch == 0; nAt += nBlock)
    {
        if (FitWindow(vRecorded, vMusic, nAt, nBlock, nBestLag).dResidualRMS > 4.0 * start.dResidualRMS + 1e-3)
            nSwitch = nAt;
    }
    ASSERT_GT(nSwitch, 0u) << "the mix never changes";

    // From there on the recording is the music and the breathing, which starts from its
    // beginning when it is unpaused. Both change at a mixer buffer inside or just before
    // that block: try each start and keep the one that explains the recording best.
    const std::vector<float> vBreathing = DecodeMono(std::string(HALCYRA_SOURCE_DIR) + "/resources/sounds/vader.wav");
    const size_t nFitLength = kRate;
    ASSERT_GT(vRecorded.size(), nSwitch + kRate / 2 + nFitLength) << "too little of the astronaut camera recorded";
    MixFit best{0.0, 0.0, 1e30};
    for (size_t nStart = nSwitch - std::min<size_t>(nSwitch, 4096); nStart <= nSwitch + nBlock; ++nStart)
    {
        const MixFit fit = FitMix(vRecorded, vMusic, nBestLag, vBreathing, nStart, nSwitch + kRate / 2, nFitLength);
        if (fit.dResidualRMS < best.dResidualRMS)
            best = fit;
    }
    EXPECT_NEAR(best.dMusicGain, 0.2, 0.01) << "the music falls to a fifth";
    EXPECT_NEAR(best.dBreathingGain, 1.0, 0.02) << "the breathing plays over it";
    EXPECT_LT(best.dResidualRMS, 4.0 * start.dResidualRMS + 1e-3) << "and nothing else";
}

} // namespace
