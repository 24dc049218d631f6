// The sound system over SDL_mixer. Music goes to the mixer's single streamed music
// slot and other sounds to its sample channels. With no audio device the system
// falls back to SDL's dummy driver, which consumes the mix in real time and plays
// nothing, so the program runs the same with or without a sound card.
#include "QORV_SoundSystem.h"

#include "QORV_DataFile.h"
#include "QORV_Mp3Check.h"
#include "QORV_SilencedStandardError.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace
{

const int OutputFrequency = 44100;
const int OutputChannels = 2;
const int OutputBufferFrames = 1024;

bool g_bSystemCreated = false;

// A sound is decoded whole into the mixer's format: a small file of few, narrow
// samples at a low rate grows 20 times or more. Far above the largest sound of ours.
const std::uint64_t MaxDecodedBytes = 64 * 1024 * 1024;

#ifdef __EMSCRIPTEN__
// In the browser SDL_mixer is emscripten's: the page's WebAudio decodes each file whole,
// read by its name from the page's file system, and plays it once a click or a key
// has let the page make sound. There are no hints and no dummy driver to ask for.
// A reader is never freed: emscripten's SDL would then hand out reader 0, a null one.
SDL_RWops* FileReader(const char* pPath, std::FILE* pStream)
{
    SDL_RWops* pFile = SDL_RWFromFile(pPath, "rb");
    if (pFile != nullptr)
        std::fclose(pStream);
    return pFile;
}

void CloseReader(SDL_RWops* /*pFile*/)
{
}

// The browser decodes within limits of its own.
std::uint64_t DecodedWaveBytes(SDL_RWops* /*pFile*/)
{
    return 0;
}

// The browser decodes after the load, so the chunk says nothing of its samples yet.
bool HoldsSamples(const Mix_Chunk* /*pChunk*/)
{
    return true;
}

Mix_Music* LoadMusic(SDL_RWops* pFile)
{
    return Mix_LoadMUS_RW(pFile);
}

// The page's WebAudio decodes the music itself and says nothing of its own.
std::string MusicProblem(Mix_Music* /*pMusic*/, const char* /*pPath*/)
{
    return "";
}

void OverrideHint(const char* /*pName*/, const char* /*pValue*/)
{
}

int FreeMixingChannel(int iChannels)
{
    for (int i = 0; i < iChannels; ++i)
        if (!Mix_Playing(i))
            return i;
    return -1;
}
const char* const kHintNoSignalHandlers = "";
const char* const kHintAudioDriver = "";
#else
SDL_RWops* FileReader(const char* /*pPath*/, std::FILE* pStream)
{
    return SDL_RWFromFP(pStream, SDL_TRUE);
}

void CloseReader(SDL_RWops* pFile)
{
    SDL_RWclose(pFile);
}

std::uint32_t LittleEndian(const unsigned char* pBytes, int iCount)
{
    std::uint32_t uValue = 0;
    for (int i = iCount - 1; i >= 0; --i)
        uValue = (uValue << 8) | pBytes[i];
    return uValue;
}

// What a WAV file's samples take once converted to the output format, from its
// format chunk and the data it really holds (a header may claim more); 0 for a file
// that is no RIFF WAVE or names no format, which the decoder then refuses itself.
std::uint64_t DecodedWaveBytes(SDL_RWops* pFile)
{
    const Sint64 lFileBytes = SDL_RWsize(pFile);
    unsigned char acHeader[12];
    std::uint64_t nDecoded = 0;
    std::uint32_t uChannels = 0, uRate = 0, uBits = 0;
    if (SDL_RWread(pFile, acHeader, 1, 12) == 12 && std::memcmp(acHeader, "RIFF", 4) == 0 &&
        std::memcmp(acHeader + 8, "WAVE", 4) == 0)
    {
        unsigned char acChunk[8];
        while (SDL_RWread(pFile, acChunk, 1, 8) == 8)
        {
            const std::uint32_t uSize = LittleEndian(acChunk + 4, 4);
            const Sint64 lStart = SDL_RWtell(pFile);
            unsigned char acFormat[16];
            if (std::memcmp(acChunk, "fmt ", 4) == 0 && uSize >= 16 && SDL_RWread(pFile, acFormat, 1, 16) == 16)
            {
                uChannels = LittleEndian(acFormat + 2, 2);
                uRate = LittleEndian(acFormat + 4, 4);
                uBits = LittleEndian(acFormat + 14, 2);
            }
            else if (std::memcmp(acChunk, "data", 4) == 0 && uChannels > 0 && uRate > 0 && uBits > 0)
            {
                const std::uint64_t nData = std::min<std::uint64_t>(uSize,
                                                                    static_cast<std::uint64_t>(lFileBytes - lStart));
                const std::uint64_t nFrames = nData * 8 / (uChannels * uBits);
                nDecoded = nFrames * OutputFrequency / uRate * OutputChannels * 2;
                break;
            }
            if (SDL_RWseek(pFile, lStart + uSize + (uSize & 1), RW_SEEK_SET) < 0)
                break;
        }
    }
    SDL_RWseek(pFile, 0, RW_SEEK_SET);
    return nDecoded;
}

// SDL takes a file with no samples and says so only when it is played, mid-run.
bool HoldsSamples(const Mix_Chunk* pChunk)
{
    return pChunk->alen != 0;
}

Mix_Music* LoadMusic(SDL_RWops* pFile)
{
    // The decoders' own notes on a damaged file are left out: the caller says what is wrong.
    const QORV::SilencedStandardError silenced;
    return Mix_LoadMUS_RW(pFile, 1);
}

std::string MusicProblem(Mix_Music* pMusic, const char* pPath)
{
    return Mix_GetMusicType(pMusic) == MUS_MP3 ? QORV::Mp3Check::ProblemOf(pPath) : "";
}

void OverrideHint(const char* pName, const char* pValue)
{
    SDL_SetHintWithPriority(pName, pValue, SDL_HINT_OVERRIDE);
}

int FreeMixingChannel(int /*iChannels*/)
{
    return Mix_GroupAvailable(-1);
}
const char* const kHintNoSignalHandlers = SDL_HINT_NO_SIGNAL_HANDLERS;
const char* const kHintAudioDriver = SDL_HINT_AUDIODRIVER;
#endif

bool OpenOutput()
{
    return Mix_OpenAudio(OutputFrequency, MIX_DEFAULT_FORMAT, OutputChannels, OutputBufferFrames) == 0;
}

// The caller's check adds nothing to a failing result: these lines are all that is
// said, so each names what failed and the reason.
QORV::SoundResult ReportStartFailure(QORV::SoundResult eResult, const std::string& reason)
{
    std::cerr << "Cannot start the sound: " << reason << "\n";
    return eResult;
}

QORV::SoundResult ReportPlayFailure(const std::string& path, QORV::SoundResult eResult, const std::string& reason)
{
    std::cerr << "Cannot play sound file " << path << ": " << reason << "\n";
    return eResult;
}

QORV::SoundResult ReportLoadFailure(const char* pPath, QORV::SoundResult eResult, const std::string& reason)
{
    std::cerr << "Cannot load sound file " << (pPath != nullptr ? pPath : "(null)") << ": " << reason << "\n";
    return eResult;
}

// Checked before SDL sees the file: it would wait for ever to open a FIFO and never
// stop reading /dev/zero. A file that is not there is told from one that is not a sound.
QORV::SoundResult OpenFile(const char* pPath, SDL_RWops** ppFile)
{
    *ppFile = nullptr;
    QORV::DataFile file(pPath, QORV::DataFile::Sound);
    if (!file.IsOpen())
        return ReportLoadFailure(pPath, file.IsMissing() ? QORV::FMOD_ERR_FILE_NOTFOUND : QORV::FMOD_ERR_FILE_BAD,
                                 file.GetProblem());
    std::FILE* pStream = file.Release();
    *ppFile = FileReader(pPath, pStream);
    if (*ppFile != nullptr)
        return QORV::FMOD_OK;
    std::fclose(pStream);
    return ReportLoadFailure(pPath, QORV::FMOD_ERR_FILE_BAD, SDL_GetError());
}

} // namespace

namespace QORV
{

SoundSystem::SoundSystem() : m_bInitialised(false), m_bSilent(false), m_pMusicOwner(nullptr)
{
}

SoundResult SoundSystem::Create(SoundSystem** ppSystem)
{
    if (ppSystem == nullptr)
    {
        return ReportStartFailure(FMOD_ERR_INVALID_PARAM, "no place was given for the sound system");
    }
    *ppSystem = nullptr;
    if (g_bSystemCreated)
    {
        return ReportStartFailure(FMOD_ERR_INITIALIZATION, "the sound system exists already");
    }

    // SDL would turn Ctrl+C and SIGTERM into events that nobody reads; left to their
    // default action they end the program at once, in start-up as in a long frame.
    OverrideHint(kHintNoSignalHandlers, "1");
    SoundSystem* pSystem = new SoundSystem();
    // A driver that cannot even start (no sound server, say) is no device either.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 && !pSystem->StartSilentDriver())
    {
        delete pSystem;
        return ReportStartFailure(FMOD_ERR_INITIALIZATION,
                                  std::string("no audio driver starts (") + SDL_GetError() + ")");
    }
    g_bSystemCreated = true;
    *ppSystem = pSystem;
    return FMOD_OK;
}

SoundResult SoundSystem::Init(int iMaxChannels)
{
    if (m_bInitialised)
    {
        return ReportStartFailure(FMOD_ERR_INITIALIZATION, "the sound output is open already");
    }
    if (iMaxChannels < 1)
    {
        return ReportStartFailure(FMOD_ERR_INVALID_PARAM,
                                  "the output needs at least one channel, not " + std::to_string(iMaxChannels));
    }
    bool bOpen = OpenOutput();
    if (!bOpen && !m_bSilent)
    {
        bOpen = StartSilentDriver() && OpenOutput();
    }
    if (!bOpen)
    {
        return ReportStartFailure(FMOD_ERR_OUTPUT_INIT,
                                  std::string("the output does not open (") + SDL_GetError() + ")");
    }

    Mix_AllocateChannels(iMaxChannels);
    m_vMixingChannelOwners.assign(static_cast<size_t>(iMaxChannels), nullptr);
    m_bInitialised = true;
    return FMOD_OK;
}

bool SoundSystem::StartSilentDriver()
{
    const std::string sReason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Override, or an SDL_AUDIODRIVER set in the environment would win over the hint.
    OverrideHint(kHintAudioDriver, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        return false;
    }
    std::cerr << "No audio device: the sound plays silently (" << sReason << ")\n";
    m_bSilent = true;
    return true;
}

SoundResult SoundSystem::BeginLoad(const char* pPath, Sound** ppSound, SDL_RWops** ppFile) const
{
    if (ppSound == nullptr)
    {
        return ReportLoadFailure(pPath, FMOD_ERR_INVALID_PARAM, "no place was given for the sound");
    }
    *ppSound = nullptr;
    if (!m_bInitialised)
    {
        return ReportLoadFailure(pPath, FMOD_ERR_INITIALIZATION, "the sound output is not open");
    }
    return OpenFile(pPath, ppFile);
}

SoundResult SoundSystem::CreateStream(const char* pPath, bool bLoop, Sound** ppSound)
{
    SDL_RWops* pFile = nullptr;
    const SoundResult eResult = BeginLoad(pPath, ppSound, &pFile);
    if (eResult != FMOD_OK)
    {
        return eResult;
    }
    // The music keeps the file open and reads from it while it plays.
    Mix_Music* pMusic = LoadMusic(pFile);
    if (pMusic == nullptr)
    {
        // SDL names the last decoder it tried ("ModPlug_Load failed"), not the file's fault.
        return ReportLoadFailure(pPath, FMOD_ERR_FILE_BAD, "it is no MP3, WAV or other music the mixer reads");
    }
    const std::string problem = MusicProblem(pMusic, pPath);
    if (!problem.empty())
    {
        Mix_FreeMusic(pMusic);
        return ReportLoadFailure(pPath, FMOD_ERR_FILE_BAD, problem);
    }
    *ppSound = new Sound(pMusic, bLoop, pPath);
    return FMOD_OK;
}

SoundResult SoundSystem::CreateSound(const char* pPath, bool bLoop, Sound** ppSound)
{
    SDL_RWops* pFile = nullptr;
    const SoundResult eResult = BeginLoad(pPath, ppSound, &pFile);
    if (eResult != FMOD_OK)
    {
        return eResult;
    }
    const std::uint64_t nDecoded = DecodedWaveBytes(pFile);
    if (nDecoded > MaxDecodedBytes)
    {
        CloseReader(pFile);
        return ReportLoadFailure(pPath, FMOD_ERR_FILE_BAD,
                                 "it decodes to " + DataFile::FormatBytes(nDecoded) + ", more than the " +
                                     DataFile::FormatBytes(MaxDecodedBytes) + " a sound may take once decoded");
    }
    Mix_Chunk* pChunk = Mix_LoadWAV_RW(pFile, 1);
    if (pChunk == nullptr)
    {
        return ReportLoadFailure(pPath, FMOD_ERR_FILE_BAD, "it is no WAV or other sound the mixer reads");
    }
    if (!HoldsSamples(pChunk))
    {
        Mix_FreeChunk(pChunk);
        return ReportLoadFailure(pPath, FMOD_ERR_FILE_BAD, "it holds no sound, only its header");
    }
    *ppSound = new Sound(pChunk, bLoop, pPath);
    return FMOD_OK;
}

SoundResult SoundSystem::PlaySound(Sound* pSound, bool bPaused, SoundChannel** ppChannel)
{
    SoundChannel* pChannel = new SoundChannel(SoundChannel::NONE, -1, bPaused);
    if (ppChannel != nullptr)
    {
        *ppChannel = pChannel;
    }
    if (pSound == nullptr)
    {
        return ReportPlayFailure("(none)", FMOD_ERR_INVALID_PARAM, "no sound was given");
    }
    if (!m_bInitialised)
    {
        return ReportPlayFailure(pSound->GetPath(), FMOD_ERR_INITIALIZATION, "the sound output is not open");
    }

    // A sound started paused is started at volume 0 and paused at once, so the mixer
    // cannot play a first slice of it in between; then it gets its full volume.
    if (pSound->IsStream())
    {
        Mix_VolumeMusic(0);
        SDL_ClearError();
        if (Mix_PlayMusic(pSound->GetMusic(), pSound->GetLoopCount()) != 0)
        {
            Mix_VolumeMusic(MIX_MAX_VOLUME);
            // A file can open and still hold nothing to play, a valid but empty Ogg file for one.
            const std::string reason = *SDL_GetError() != '\0' ? SDL_GetError() : "it holds no sound to play";
            return ReportPlayFailure(pSound->GetPath(), FMOD_ERR_FILE_BAD, reason);
        }
        pChannel->m_eTarget = SoundChannel::MUSIC;
        if (bPaused)
        {
            pChannel->ApplyPause(true);
        }
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        GiveOutput(m_pMusicOwner, pChannel);
        return FMOD_OK;
    }

    const int iMixingChannel = FreeMixingChannel(static_cast<int>(m_vMixingChannelOwners.size()));
    if (iMixingChannel < 0)
    {
        return ReportPlayFailure(pSound->GetPath(), FMOD_ERR_INVALID_PARAM, "every channel is busy");
    }
    Mix_Volume(iMixingChannel, 0);
    if (Mix_PlayChannel(iMixingChannel, pSound->GetChunk(), pSound->GetLoopCount()) < 0)
    {
        return ReportPlayFailure(pSound->GetPath(), FMOD_ERR_INVALID_PARAM, SDL_GetError());
    }
    pChannel->m_eTarget = SoundChannel::MIXING;
    pChannel->m_iMixingChannel = iMixingChannel;
    if (bPaused)
    {
        pChannel->ApplyPause(true);
    }
    Mix_Volume(iMixingChannel, MIX_MAX_VOLUME);
    GiveOutput(m_vMixingChannelOwners[static_cast<size_t>(iMixingChannel)], pChannel);
    return FMOD_OK;
}

void SoundSystem::GiveOutput(SoundChannel*& pOwner, SoundChannel* pChannel)
{
    if (pOwner != nullptr)
    {
        pOwner->Detach();
    }
    pOwner = pChannel;
}

} // namespace QORV
