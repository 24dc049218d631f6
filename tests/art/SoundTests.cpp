// The sounds decode, last as long as they should, and the music loops cleanly:
// its last sample leads into its first like any two neighbouring samples.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

struct Decoded
{
    SF_INFO info = {};
    std::vector<float> vSamples; // interleaved
};

bool Decode(const char* pPath, Decoded& decoded)
{
    SNDFILE* pFile = sf_open(pPath, SFM_READ, &decoded.info);
    if (pFile == nullptr)
        return false;
    decoded.vSamples.resize(static_cast<size_t>(decoded.info.frames) * decoded.info.channels);
    const sf_count_t nRead = sf_readf_float(pFile, decoded.vSamples.data(), decoded.info.frames);
    decoded.vSamples.resize(static_cast<size_t>(nRead) * decoded.info.channels);
    sf_close(pFile);
    return nRead > 0;
}

double Seconds(const Decoded& d)
{
    return static_cast<double>(d.vSamples.size() / d.info.channels) / d.info.samplerate;
}

} // namespace

TEST(Music, IsALoudEnoughStereoTrackOfAMinuteOrMoreThatLoopsWithoutAClick)
{
    Decoded music;
    ASSERT_TRUE(Decode("resources/sounds/sound1.mp3", music)) << sf_strerror(nullptr);
    EXPECT_EQ(music.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
    EXPECT_EQ(music.info.samplerate, 44100);
    ASSERT_EQ(music.info.channels, 2);
    EXPECT_GE(Seconds(music), 60.0);

    const size_t nFrames = music.vSamples.size() / 2;
    for (int c = 0; c < 2; ++c)
    {
        double fStep = 0.0, fPower = 0.0;
        for (size_t i = 0; i + 1 < nFrames; ++i)
        {
            fStep += std::fabs(music.vSamples[2 * (i + 1) + c] - music.vSamples[2 * i + c]);
            fPower += music.vSamples[2 * i + c] * music.vSamples[2 * i + c];
        }
        fStep /= static_cast<double>(nFrames - 1);
        const double fRms = std::sqrt(fPower / static_cast<double>(nFrames));
        EXPECT_GT(fRms, 0.03) << "channel " << c << " is nearly silent";
        // Around the wrap: the jump from the last sample to the first is no bigger than
        // the steps just before and after it (the wave may be steep there, but it is
        // continuous), and the signal there is not silence padding.
        auto At = [&](size_t i) { return music.vSamples[2 * i + c]; };
        const double fWrap = std::fabs(At(0) - At(nFrames - 1));
        const double fLocal = std::max(std::fabs(At(1) - At(0)), std::fabs(At(nFrames - 1) - At(nFrames - 2)));
        EXPECT_LT(fWrap, 1.5 * fLocal + 0.5 * fStep) << "channel " << c;
        double fEdgePower = 0.0;
        for (size_t i = 0; i < 2205; ++i)
            fEdgePower += music.vSamples[2 * i + c] * music.vSamples[2 * i + c] +
                          music.vSamples[2 * (nFrames - 1 - i) + c] * music.vSamples[2 * (nFrames - 1 - i) + c];
        EXPECT_GT(std::sqrt(fEdgePower / 4410.0), 0.2 * fRms) << "channel " << c << " fades or pads at the loop point";
    }
}

TEST(Breathing, IsASixteenBitWaveOfFiveToTenSeconds)
{
    Decoded breath;
    ASSERT_TRUE(Decode("resources/sounds/vader.wav", breath));
    EXPECT_EQ(breath.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_GE(Seconds(breath), 5.0);
    EXPECT_LE(Seconds(breath), 10.0);
    double fPeak = 0.0;
    for (float s : breath.vSamples)
        fPeak = std::max(fPeak, static_cast<double>(std::fabs(s)));
    EXPECT_GT(fPeak, 0.2);
    EXPECT_LE(fPeak, 1.0);
}
