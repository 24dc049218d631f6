// The handle of one playing sound: its volume and whether it is paused. The scene
// sets both every frame, so a call that changes nothing costs a comparison and
// never reaches the mixer; the handle keeps the state last set for reading back.
#pragma once

#include "QORV_SoundResult.h"

namespace QORV
{

class SoundChannel
{
public:
    // fVolume is clamped to 0.0 (silent) .. 1.0 (as recorded).
    SoundResult SetVolume(float fVolume);
    SoundResult SetPaused(bool bPaused);
    float GetVolume() const { return m_fVolume; }
    bool GetPaused() const { return m_bPaused; }

private:
    friend class SoundSystem;

    enum Target
    {
        MUSIC,  // the mixer's single music stream
        MIXING, // one of the mixer's sample channels
        NONE    // nothing: the sound never started or its channel went to another sound
    };

    SoundChannel(Target eTarget, int iMixingChannel, bool bPaused);

    // Called when the mixer hands this channel's output to another sound, so that
    // this handle can no longer change that other sound.
    void Detach() { m_eTarget = NONE; }

    void ApplyPause(bool bPaused) const;

    Target m_eTarget;
    int m_iMixingChannel;
    int m_iMixerVolume;
    float m_fVolume;
    bool m_bPaused;
};

} // namespace QORV
