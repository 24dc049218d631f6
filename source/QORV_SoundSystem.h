// The sound system: a small layer over SDL_mixer that offers what the scene needs,
// music streamed in a loop and a second sound held in memory, each played on a
// channel whose volume and pause the scene sets. A machine without an audio device
// still runs: the mixer then plays into SDL's silent dummy output.
#pragma once

#include "QORV_Sound.h"
#include "QORV_SoundChannel.h"
#include "QORV_SoundResult.h"

#include <vector>

struct SDL_RWops;

namespace QORV
{

class SoundSystem
{
public:
    // Starts SDL's audio. The mixer is one per process, so is the system: a second
    // call fails. Nothing is ever released.
    static SoundResult Create(SoundSystem** ppSystem);

    // Opens the output (44100 Hz, stereo) with iMaxChannels channels for sounds.
    SoundResult Init(int iMaxChannels);

    // A sound streamed from its file while it plays; only one plays at a time.
    SoundResult CreateStream(const char* pPath, bool bLoop, Sound** ppSound);

    // A sound decoded whole into memory.
    SoundResult CreateSound(const char* pPath, bool bLoop, Sound** ppSound);

    // Starts pSound from its beginning. Even on failure *ppChannel receives a channel,
    // one that changes nothing, so per-frame calls on it are always safe.
    SoundResult PlaySound(Sound* pSound, bool bPaused, SoundChannel** ppChannel);

    // True when no audio device could be opened and the output goes nowhere.
    bool IsSilent() const { return m_bSilent; }

private:
    SoundSystem();

    // Restarts SDL's audio on its dummy driver, which plays into nothing.
    bool StartSilentDriver();

    // What opening a stream and a sound share: a place for the result, a started
    // system and a file that opens. Failures are reported with the file's name.
    SoundResult BeginLoad(const char* pPath, Sound** ppSound, SDL_RWops** ppFile) const;

    void GiveOutput(SoundChannel*& pOwner, SoundChannel* pChannel);

    bool m_bInitialised;
    bool m_bSilent;
    SoundChannel* m_pMusicOwner;
    std::vector<SoundChannel*> m_vMixingChannelOwners;
};

} // namespace QORV
