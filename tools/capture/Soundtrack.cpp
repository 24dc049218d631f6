/*
 * Decodes two sound files into stereo samples in memory and mixes them on demand, a stretch at a
 * time. Load must succeed before Render is called. Render keeps its place in both sounds between
 * calls, so calls must come in the order of the flight, with none left out.
 */
#include "Soundtrack.h"

#include <SDL_mixer.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace capture
{

namespace
{

// The whole file as interleaved stereo at the mixer's rate; a mono file is heard on
// both sides, as the mixer plays it.
bool Decode(const char* pPath, std::vector<float>& vStereo, std::string& problem)
{
    SF_INFO info{};
    SNDFILE* pFile = sf_open(pPath, SFM_READ, &info);
    if (pFile == nullptr)
    {
        problem = std::string("cannot decode ") + pPath + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.samplerate != Soundtrack::kSampleRate || info.channels < 1 || info.channels > 2 || info.frames <= 0)
    {
        sf_close(pFile);
        problem = std::string(pPath) + " is not mono or stereo sound at " + std::to_string(Soundtrack::kSampleRate) +
                  " Hz";
        return false;
    }
    std::vector<float> vRead(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t nRead = sf_readf_float(pFile, vRead.data(), info.frames);
    sf_close(pFile);
    vStereo.resize(static_cast<size_t>(nRead) * Soundtrack::kChannels);
    // min() picks the source channel: a mono file has only channel 0, which goes to both sides.
    for (size_t i = 0; i < static_cast<size_t>(nRead); ++i)
        for (int c = 0; c < Soundtrack::kChannels; ++c)
            vStereo[i * Soundtrack::kChannels + c] = vRead[i * info.channels + std::min(c, info.channels - 1)];
    // At least one frame is promised on success; Render takes a remainder by the music's length
    // and could not do so with none.
    if (nRead > 0)
        return true;
    problem = std::string(pPath) + " holds no sound";
    return false;
}

} // namespace

bool Soundtrack::Load(const char* pMusicPath, const char* pBreathingPath, std::string& problem)
{
    return Decode(pMusicPath, m_vMusic, problem) && Decode(pBreathingPath, m_vBreathing, problem);
}

void Soundtrack::Render(const SoundMix& mix, size_t nFrames, float* pOut)
{
    // The mixer takes whole steps of volume, as the channel hands them on.
    const float fMusicGain = static_cast<float>(std::lround(mix.fMusicVolume * MIX_MAX_VOLUME)) / MIX_MAX_VOLUME;
    const size_t nMusicFrames = m_vMusic.size() / kChannels;
    const size_t nBreathingFrames = m_vBreathing.size() / kChannels;
    for (size_t i = 0; i < nFrames; ++i)
    {
        // Decided once per sample frame, so that both sides and the step forward below agree. At
        // its end the breathing stays silent for good.
        const bool bBreath = mix.bBreathing && m_nBreathingAt < nBreathingFrames;
        // A null pOut skips only the mixing; the positions below still advance.
        for (int c = 0; pOut != nullptr && c < kChannels; ++c)
        {
            float fSample = fMusicGain * m_vMusic[m_nMusicAt * kChannels + c];
            if (bBreath)
                fSample += m_vBreathing[m_nBreathingAt * kChannels + c];
            // The sum of music and breathing can leave the range of -1 to 1, so it is cut off
            // there.
            pOut[i * kChannels + c] = std::clamp(fSample, -1.0f, 1.0f);
        }
        m_nMusicAt = (m_nMusicAt + 1) % nMusicFrames;
        if (bBreath)
            ++m_nBreathingAt;
    }
}

} // namespace capture
