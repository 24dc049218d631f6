// What actually comes out of the mixer: SDL's disk driver writes the mixed output to
// a raw file in real time (44100 Hz, 16-bit stereo), and the test looks for each
// sound's tone in it, 50 ms at a time.
#include "QORV_SoundSystem.h"
#include "SoundFixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace QORV;

namespace
{

const int SampleRate = 44100;
const int BlockFrames = SampleRate / 20; // 50 ms, a whole number of periods of both tones
const double MusicFrequency = 440.0;
const double MusicAmplitude = 0.5;
const double VaderFrequency = 1000.0;
const double VaderAmplitude = 0.25;

// Amplitude, as a fraction of full scale, of one frequency in a block (Goertzel).
double ToneAmplitude(const std::vector<int16_t>& vLeft, size_t uStart, double dFrequency)
{
    const double dCoefficient = 2.0 * std::cos(2.0 * M_PI * dFrequency / SampleRate);
    double dPrevious = 0.0;
    double dBeforePrevious = 0.0;
    for (size_t i = uStart; i < uStart + BlockFrames; ++i)
    {
        const double dValue = vLeft[i] / 32768.0 + dCoefficient * dPrevious - dBeforePrevious;
        dBeforePrevious = dPrevious;
        dPrevious = dValue;
    }
    const double dPower = dPrevious * dPrevious + dBeforePrevious * dBeforePrevious -
                          dCoefficient * dPrevious * dBeforePrevious;
    return 2.0 * std::sqrt(std::max(dPower, 0.0)) / BlockFrames;
}

double Median(std::vector<double> vValues)
{
    std::sort(vValues.begin(), vValues.end());
    return vValues.empty() ? 0.0 : vValues[vValues.size() / 2];
}

// The scene sets the mix once per frame; so does this, every 20 ms for dSeconds.
void RunFrames(double dSeconds, SoundChannel* pMusicChannel, float fMusicVolume, SoundChannel* pVaderChannel,
               bool bVaderPaused)
{
    const Uint32 uEnd = SDL_GetTicks() + static_cast<Uint32>(dSeconds * 1000.0);
    while (SDL_GetTicks() < uEnd)
    {
        pMusicChannel->SetVolume(fMusicVolume);
        pVaderChannel->SetPaused(bVaderPaused);
        SDL_Delay(20);
    }
}

TEST(SoundDiskOutput, MusicFallsToAFifthAndThePausedSoundStaysSilentUntilUnpaused)
{
    const char* pOutputPath = std::getenv("SDL_DISKAUDIOFILE");
    ASSERT_NE(pOutputPath, nullptr) << "run with SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=<file>";
    // A quarter second of music, so what follows proves it loops.
    SoundFixtures::WriteSineWav(SoundFixtures::Path("music.wav"), 0.25, MusicFrequency, MusicAmplitude);
    SoundFixtures::WriteSineWav(SoundFixtures::Path("vader.wav"), 2.0, VaderFrequency, VaderAmplitude);

    SoundSystem* pSystem = nullptr;
    ASSERT_EQ(SoundSystem::Create(&pSystem), FMOD_OK);
    ASSERT_EQ(pSystem->Init(32), FMOD_OK);
    ASSERT_FALSE(pSystem->IsSilent());
    Sound* pMusic = nullptr;
    Sound* pVader = nullptr;
    SoundChannel* pMusicChannel = nullptr;
    SoundChannel* pVaderChannel = nullptr;
    ASSERT_EQ(pSystem->CreateStream(SoundFixtures::Path("music.wav").c_str(), true, &pMusic), FMOD_OK);
    ASSERT_EQ(pSystem->PlaySound(pMusic, false, &pMusicChannel), FMOD_OK);
    ASSERT_EQ(pSystem->CreateSound(SoundFixtures::Path("vader.wav").c_str(), false, &pVader), FMOD_OK);
    ASSERT_EQ(pSystem->PlaySound(pVader, true, &pVaderChannel), FMOD_OK);

    RunFrames(0.6, pMusicChannel, 1.0f, pVaderChannel, true);
    RunFrames(0.6, pMusicChannel, 0.2f, pVaderChannel, true);
    RunFrames(0.4, pMusicChannel, 0.2f, pVaderChannel, false);

    std::ifstream file(pOutputPath, std::ios::binary);
    const std::string sBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> vLeft(sBytes.size() / 4);
    for (size_t i = 0; i < vLeft.size(); ++i)
    {
        vLeft[i] = static_cast<int16_t>(static_cast<uint8_t>(sBytes[4 * i]) |
                                        (static_cast<uint8_t>(sBytes[4 * i + 1]) << 8));
    }
    const size_t uBlocks = vLeft.size() / BlockFrames;
    ASSERT_GE(uBlocks, 25u) << "the disk driver wrote " << sBytes.size() << " bytes";

    std::vector<double> vMusic(uBlocks);
    std::vector<double> vVader(uBlocks);
    for (size_t b = 0; b < uBlocks; ++b)
    {
        vMusic[b] = ToneAmplitude(vLeft, b * BlockFrames, MusicFrequency);
        vVader[b] = ToneAmplitude(vLeft, b * BlockFrames, VaderFrequency);
    }

    // Whole blocks at full volume, then whole blocks at the lowered one.
    std::vector<double> vLoud;
    std::vector<double> vQuiet;
    size_t uLastLoud = 0;
    size_t uFirstQuiet = uBlocks;
    for (size_t b = 0; b < uBlocks; ++b)
    {
        if (vMusic[b] > 0.8 * MusicAmplitude)
        {
            vLoud.push_back(vMusic[b]);
            uLastLoud = b;
        }
        else if (vMusic[b] > 0.1 * MusicAmplitude && vMusic[b] < 0.3 * MusicAmplitude)
        {
            vQuiet.push_back(vMusic[b]);
            uFirstQuiet = std::min(uFirstQuiet, b);
        }
    }
    EXPECT_GE(vLoud.size(), 8u) << "0.6 s at full volume of a 0.25 s loop";
    EXPECT_GE(vQuiet.size(), 15u) << "1 s at the lowered volume";
    EXPECT_LT(uLastLoud, uFirstQuiet);
    EXPECT_NEAR(Median(vLoud), MusicAmplitude, 0.05 * MusicAmplitude) << "volume 1.0 plays as recorded";
    EXPECT_NEAR(Median(vQuiet) / Median(vLoud), 0.2, 0.02);

    // The second sound: nothing of it until well into the lowered music, then all of it.
    size_t uFirstVader = uBlocks;
    for (size_t b = 0; b < uBlocks && uFirstVader == uBlocks; ++b)
    {
        if (vVader[b] > 0.02 * VaderAmplitude)
        {
            uFirstVader = b;
        }
    }
    ASSERT_LT(uFirstVader, uBlocks) << "the second sound never played";
    EXPECT_GT(uFirstVader, uFirstQuiet + 8) << "it played while paused";
    EXPECT_NEAR(*std::max_element(vVader.begin(), vVader.end()), VaderAmplitude, 0.05 * VaderAmplitude);
}

} // namespace
