// The handle of one playing sound. Music goes through SDL_mixer's music calls and a
// sample through its per-channel calls; both take a volume from 0 to MIX_MAX_VOLUME.
#include "QORV_SoundChannel.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace QORV
{

SoundChannel::SoundChannel(Target eTarget, int iMixingChannel, bool bPaused)
    : m_eTarget(eTarget),
      m_iMixingChannel(iMixingChannel),
      m_iMixerVolume(MIX_MAX_VOLUME),
      m_fVolume(1.0f),
      m_bPaused(bPaused)
{
}

SoundResult SoundChannel::SetVolume(float fVolume)
{
    if (std::isnan(fVolume))
    {
        return FMOD_ERR_INVALID_PARAM;
    }
    m_fVolume = fVolume < 0.0f ? 0.0f : (fVolume > 1.0f ? 1.0f : fVolume);
    if (m_eTarget == NONE)
    {
        return FMOD_ERR_INVALID_PARAM;
    }

    const int iMixerVolume = static_cast<int>(std::lround(m_fVolume * MIX_MAX_VOLUME));
    if (iMixerVolume != m_iMixerVolume)
    {
        m_iMixerVolume = iMixerVolume;
        if (m_eTarget == MUSIC)
        {
            Mix_VolumeMusic(iMixerVolume);
        }
        else
        {
            Mix_Volume(m_iMixingChannel, iMixerVolume);
        }
    }
    return FMOD_OK;
}

SoundResult SoundChannel::SetPaused(bool bPaused)
{
    const bool bChanged = bPaused != m_bPaused;
    m_bPaused = bPaused;
    if (m_eTarget == NONE)
    {
        return FMOD_ERR_INVALID_PARAM;
    }
    if (bChanged)
    {
        ApplyPause(bPaused);
    }
    return FMOD_OK;
}

void SoundChannel::ApplyPause(bool bPaused) const
{
    if (m_eTarget == MUSIC)
    {
        bPaused ? Mix_PauseMusic() : Mix_ResumeMusic();
        return;
    }
    // SDL_mixer records a pause as the time it began, and a time of 0 reads as "not
    // paused": in the first millisecond after SDL starts, a pause would be lost.
    while (bPaused && SDL_GetTicks() == 0)
    {
        SDL_Delay(1);
    }
    bPaused ? Mix_Pause(m_iMixingChannel) : Mix_Resume(m_iMixingChannel);
}

} // namespace QORV
