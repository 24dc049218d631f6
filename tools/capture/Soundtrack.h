// The flight's sound as the program's mixer makes it, computed instead of played, so
// that it lines up with the frames sample for sample: the music from its first sample
// at flight time 0, looping for ever as the mixer loops it, at the volume the scene
// sets for each frame, and the breathing, which the scene starts paused and which plays
// once through, going on from where it stopped, while it is unpaused. Both files are
// decoded whole with libsndfile at the mixer's rate, stereo.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace capture
{

// What the scene set for one frame's sound.
struct SoundMix
{
    float fMusicVolume = 1.0f;
    bool bBreathing = false;
};

class Soundtrack
{
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // False, with the problem, when a file does not decode or is not at the mixer's rate.
    bool Load(const char* pMusicPath, const char* pBreathingPath, std::string& problem);

    // The next nFrames sample frames (interleaved stereo) at this mix, into pOut;
    // without pOut the sound only moves on.
    void Render(const SoundMix& mix, size_t nFrames, float* pOut);

private:
    std::vector<float> m_vMusic;
    std::vector<float> m_vBreathing;
    size_t m_nMusicAt = 0;
    size_t m_nBreathingAt = 0;
};

} // namespace capture
