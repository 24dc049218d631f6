// The sound layer driven the way the scene drives it, with the mixer's own state
// read back through SDL_mixer. Runs on SDL's dummy driver: no sound card needed.
#include "QORV_SoundSystem.h"
#include "SoundFixtures.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace QORV;

namespace
{

struct SharedSystem
{
    SoundResult eCreate = FMOD_ERR_INITIALIZATION;
    SoundResult eInit = FMOD_ERR_INITIALIZATION;
    SoundSystem* pSystem = nullptr;

    SharedSystem()
    {
        eCreate = SoundSystem::Create(&pSystem);
        if (eCreate == FMOD_OK)
        {
            eInit = pSystem->Init(32);
        }
    }
};

// The mixer is one per process, and so is the sound system.
SharedSystem& Shared()
{
    static SharedSystem shared;
    return shared;
}

// The one sample channel that is playing, or -1.
int PlayingMixingChannel()
{
    int iFound = -1;
    for (int i = 0; i < Mix_AllocateChannels(-1); ++i)
    {
        if (Mix_Playing(i))
        {
            EXPECT_EQ(iFound, -1) << "more than one channel is playing";
            iFound = i;
        }
    }
    return iFound;
}

class SoundSystemTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SoundFixtures::WriteSineMp3(SoundFixtures::Path("music.mp3"), 0.2, 440.0, 0.5);
        SoundFixtures::WriteSineWav(SoundFixtures::Path("short.wav"), 0.2, 1000.0, 0.5);
    }

    void SetUp() override
    {
        ASSERT_EQ(Shared().eCreate, FMOD_OK);
        ASSERT_EQ(Shared().eInit, FMOD_OK);
        m_pSystem = Shared().pSystem;
    }

    void TearDown() override
    {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }

    Sound* Open(const char* pName, bool bStream, bool bLoop)
    {
        Sound* pSound = nullptr;
        const std::string sPath = SoundFixtures::Path(pName);
        const SoundResult eResult = bStream ? m_pSystem->CreateStream(sPath.c_str(), bLoop, &pSound)
                                            : m_pSystem->CreateSound(sPath.c_str(), bLoop, &pSound);
        EXPECT_EQ(eResult, FMOD_OK) << pName;
        EXPECT_NE(pSound, nullptr) << pName;
        return pSound;
    }

    SoundSystem* m_pSystem = nullptr;
};

TEST_F(SoundSystemTest, ThereIsOneSystemAndItInitialisesOnce)
{
    EXPECT_FALSE(m_pSystem->IsSilent()) << "the dummy driver opens: nothing to fall back from";

    SoundSystem* pSecond = m_pSystem;
    // The scene's checks add nothing to a failing result: each says its own line.
    testing::internal::CaptureStderr();
    EXPECT_NE(SoundSystem::Create(&pSecond), FMOD_OK);
    EXPECT_EQ(pSecond, nullptr);
    EXPECT_NE(m_pSystem->Init(32), FMOD_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot start the sound: the sound system exists already\n"
                                                      "Cannot start the sound: the sound output is open already\n");
}

// The scene starts the music, starts the second sound paused, then each frame sets
// the mix for the active camera.
TEST_F(SoundSystemTest, MixFollowsTheActiveCameraFrameByFrame)
{
    Sound* pMusic = Open("music.mp3", true, true);
    SoundChannel* pMusicChannel = nullptr;
    ASSERT_EQ(m_pSystem->PlaySound(pMusic, false, &pMusicChannel), FMOD_OK);
    Sound* pVader = Open("short.wav", false, false);
    SoundChannel* pVaderChannel = nullptr;
    ASSERT_EQ(m_pSystem->PlaySound(pVader, true, &pVaderChannel), FMOD_OK);
    ASSERT_NE(pMusicChannel, nullptr);
    ASSERT_NE(pVaderChannel, nullptr);

    const int iVader = PlayingMixingChannel();
    ASSERT_GE(iVader, 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_Paused(iVader), 1) << "the second sound starts paused";
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    EXPECT_TRUE(pVaderChannel->GetPaused());

    const bool abAstronautActive[] = {false, true, true, false, true};
    for (bool bAstronaut : abAstronautActive)
    {
        SCOPED_TRACE(bAstronaut ? "astronaut camera" : "flight camera");
        EXPECT_EQ(pMusicChannel->SetVolume(bAstronaut ? 0.2f : 1.0f), FMOD_OK);
        EXPECT_EQ(pVaderChannel->SetPaused(!bAstronaut), FMOD_OK);

        EXPECT_EQ(Mix_VolumeMusic(-1), bAstronaut ? 26 : MIX_MAX_VOLUME);
        EXPECT_EQ(Mix_Paused(iVader), bAstronaut ? 0 : 1);
        EXPECT_EQ(Mix_PausedMusic(), 0);
        EXPECT_FLOAT_EQ(pMusicChannel->GetVolume(), bAstronaut ? 0.2f : 1.0f);
        EXPECT_EQ(pVaderChannel->GetPaused(), !bAstronaut);
    }
}

TEST_F(SoundSystemTest, VolumeIsClampedAndScaledToTheMixer)
{
    struct Case
    {
        float fSet;
        float fReported;
        int iMixerVolume;
    };
    const Case aCases[] = {
        {0.2f, 0.2f, 26}, {0.0f, 0.0f, 0}, {1.0f, 1.0f, MIX_MAX_VOLUME}, {0.5f, 0.5f, 64}, {1.7f, 1.0f, MIX_MAX_VOLUME},
        {-0.3f, 0.0f, 0},
    };

    SoundChannel* pMusicChannel = nullptr;
    ASSERT_EQ(m_pSystem->PlaySound(Open("music.mp3", true, true), false, &pMusicChannel), FMOD_OK);
    SoundChannel* pSampleChannel = nullptr;
    ASSERT_EQ(m_pSystem->PlaySound(Open("short.wav", false, true), false, &pSampleChannel), FMOD_OK);
    const int iSample = PlayingMixingChannel();
    ASSERT_GE(iSample, 0);

    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.fSet);
        EXPECT_EQ(pMusicChannel->SetVolume(c.fSet), FMOD_OK);
        EXPECT_EQ(pSampleChannel->SetVolume(c.fSet), FMOD_OK);
        EXPECT_FLOAT_EQ(pMusicChannel->GetVolume(), c.fReported);
        EXPECT_FLOAT_EQ(pSampleChannel->GetVolume(), c.fReported);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.iMixerVolume);
        EXPECT_EQ(Mix_Volume(iSample, -1), c.iMixerVolume);
    }
}

TEST_F(SoundSystemTest, MusicPausesAndResumes)
{
    SoundChannel* pChannel = nullptr;
    ASSERT_EQ(m_pSystem->PlaySound(Open("music.mp3", true, true), true, &pChannel), FMOD_OK);
    EXPECT_EQ(Mix_PausedMusic(), 1) << "music started paused";
    EXPECT_TRUE(pChannel->GetPaused());

    EXPECT_EQ(pChannel->SetPaused(false), FMOD_OK);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(pChannel->SetPaused(true), FMOD_OK);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_TRUE(pChannel->GetPaused());
}

// Both sounds last 0.2 s; after half a second only the looping music still plays.
TEST_F(SoundSystemTest, MusicLoopsWhileTheSecondSoundPlaysOnce)
{
    SoundChannel* pMusicChannel = nullptr;
    SoundChannel* pSampleChannel = nullptr;
    ASSERT_EQ(m_pSystem->PlaySound(Open("music.mp3", true, true), false, &pMusicChannel), FMOD_OK);
    ASSERT_EQ(m_pSystem->PlaySound(Open("short.wav", false, false), false, &pSampleChannel), FMOD_OK);
    const int iSample = PlayingMixingChannel();
    ASSERT_GE(iSample, 0);

    SDL_Delay(500);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(iSample), 0);
    // A frame's calls on the finished sound are harmless.
    EXPECT_EQ(pSampleChannel->SetPaused(true), FMOD_OK);
    EXPECT_EQ(pSampleChannel->SetPaused(false), FMOD_OK);
    EXPECT_EQ(Mix_Playing(iSample), 0);
}

TEST_F(SoundSystemTest, MissingOrDamagedFilesAreReportedNotFatal)
{
    SoundFixtures::WriteBytes(SoundFixtures::Path("empty.wav"), "");
    std::string sText;
    for (int i = 0; i < 100; ++i)
    {
        sText += "this is text, not sound\n";
    }
    SoundFixtures::WriteBytes(SoundFixtures::Path("text.mp3"), sText);
    SoundFixtures::WriteBytes(SoundFixtures::Path("text.wav"), sText);
    SoundFixtures::WriteSineWav(SoundFixtures::Path("whole.wav"), 0.1, 440.0, 0.5);
    SoundFixtures::WriteBytes(SoundFixtures::Path("cut_in_header.wav"), std::string("RIFF\x24\x10\0\0WAVEfmt ", 16));
    // SDL would wait for ever to open the one and read the other without end.
    std::filesystem::remove(SoundFixtures::Path("fifo.mp3"));
    ASSERT_EQ(mkfifo(SoundFixtures::Path("fifo.mp3").c_str(), 0644), 0);
    std::filesystem::remove(SoundFixtures::Path("zero.wav"));
    std::filesystem::create_symlink("/dev/zero", SoundFixtures::Path("zero.wav"));

    struct Case
    {
        std::string sPath;
        bool bMissing;
        const char* pReason;
    };
    const Case aCases[] = {
        {SoundFixtures::Path("no_such_file.mp3"), true, "it does not exist"},
        {SoundFixtures::Path("no_such_folder/vader.wav"), true, "it does not exist"},
        {SoundFixtures::Path("empty.wav"), false, ""},
        {SoundFixtures::Path("text.mp3"), false, "it is no "},
        {SoundFixtures::Path("text.wav"), false, ""},
        {SoundFixtures::Path("cut_in_header.wav"), false, ""},
        {SoundFixtures::Path("fifo.mp3"), false, "it is a FIFO, not a regular file"},
        {SoundFixtures::Path("zero.wav"), false, "it is a character device, not a regular file"},
        {SoundFixtures::Path(""), false, "it is a directory, not a regular file"}, // the fixture folder itself
    };
    Sound* pLeftOver = Open("whole.wav", false, false);
    for (const Case& c : aCases)
    {
        for (bool bStream : {true, false})
        {
            SCOPED_TRACE(c.sPath + (bStream ? " as stream" : " as sound"));
            Sound* pSound = pLeftOver;
            testing::internal::CaptureStderr();
            const SoundResult eResult = bStream ? m_pSystem->CreateStream(c.sPath.c_str(), true, &pSound)
                                                : m_pSystem->CreateSound(c.sPath.c_str(), false, &pSound);
            const std::string sErr = testing::internal::GetCapturedStderr();
            EXPECT_NE(eResult, FMOD_OK);
            EXPECT_NE(sErr.find("Cannot load sound file " + c.sPath + ": " + c.pReason), std::string::npos) << sErr;
            EXPECT_EQ(std::count(sErr.begin(), sErr.end(), '\n'), 1) << "one line, the decoders' own left out:\n"
                                                                     << sErr;
            if (c.bMissing)
            {
                EXPECT_EQ(eResult, FMOD_ERR_FILE_NOTFOUND);
            }
            EXPECT_EQ(pSound, nullptr);
        }
    }
}

// The MP3 decoder writes its own notes to standard error, at load and while it plays
// ("Note: Trying to resync...", "[src/libmpg123/parse.c:wetwork():1406] ..."): music
// whose frames break off is refused at load in one line of ours, and music cut short
// at the end, whole up to there, loads without a word.
TEST_F(SoundSystemTest, DamagedMp3MusicIsOneLineOfOursAndCutShortMusicLoadsQuietly)
{
    const std::string sWhole = SoundFixtures::Path("long.mp3");
    SoundFixtures::WriteSineMp3(sWhole, 2.0, 440.0, 0.5);
    std::ifstream file(sWhole, std::ios::binary);
    const std::string sBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(sBytes.size(), 8000u);
    std::string sNoise(sBytes.size() / 2, '\0');
    unsigned uRandom = 2026u;
    for (char& c : sNoise)
    {
        uRandom = uRandom * 1103515245u + 12345u;
        c = static_cast<char>(uRandom >> 24);
    }
    struct Case
    {
        const char* pName;
        std::string sBytes;
        bool bLoads;
    };
    const Case aCases[] = {
        {"cut_short.mp3", sBytes.substr(0, sBytes.size() / 2), true},
        {"noise_after_start.mp3", sBytes.substr(0, 3000) + sNoise, false},
        {"noise_in_the_middle.mp3",
         sBytes.substr(0, sBytes.size() / 3) + sNoise.substr(0, 4000) + sBytes.substr(sBytes.size() / 3), false},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pName);
        const std::string sPath = SoundFixtures::Path(c.pName);
        SoundFixtures::WriteBytes(sPath, c.sBytes);
        Sound* pSound = nullptr;
        testing::internal::CaptureStderr();
        const SoundResult eResult = m_pSystem->CreateStream(sPath.c_str(), true, &pSound);
        const std::string sErr = testing::internal::GetCapturedStderr();
        if (c.bLoads)
        {
            EXPECT_EQ(eResult, FMOD_OK);
            EXPECT_EQ(sErr, "");
            continue;
        }
        EXPECT_EQ(eResult, FMOD_ERR_FILE_BAD);
        EXPECT_EQ(pSound, nullptr);
        EXPECT_EQ(sErr.rfind("Cannot load sound file " + sPath + ": its MP3 frames break off at ", 0), 0u) << sErr;
        EXPECT_EQ(std::count(sErr.begin(), sErr.end(), '\n'), 1) << "one line, the decoder's own left out:\n" << sErr;
    }
}

// A sound file of only its header is refused at load, not when it is first played.
TEST_F(SoundSystemTest, ASoundOfOnlyItsHeaderIsRefusedAtLoad)
{
    const std::string sPath = SoundFixtures::Path("header_only.wav");
    SoundFixtures::WriteSineWav(sPath, 0.0, 440.0, 0.5);
    Sound* pSound = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_pSystem->CreateSound(sPath.c_str(), false, &pSound), FMOD_ERR_FILE_BAD);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot load sound file " + sPath + ": it holds no sound, only its header\n");
    EXPECT_EQ(pSound, nullptr);
}

// A sound is decoded whole: a small file of few, narrow samples at a low rate would
// grow far past its size, so it is refused before decoding, by what it decodes to.
TEST_F(SoundSystemTest, ASoundThatWouldDecodeTooLargeIsRefusedBeforeDecoding)
{
    // 3.5 MiB of 8 kHz mono 8-bit: 3.5 MiB x 44100 / 8000 x 2 channels x 2 bytes.
    const uint32_t uLarge = 3584 * 1024;
    SoundFixtures::WriteSilentWav8(SoundFixtures::Path("large.wav"), 8000, uLarge, uLarge);
    // The same claim in a header over a short file decodes only what the file holds.
    SoundFixtures::WriteSilentWav8(SoundFixtures::Path("claims_large.wav"), 8000, 8000, uLarge);

    Sound* pSound = nullptr;
    testing::internal::CaptureStderr();
    const std::string sLarge = SoundFixtures::Path("large.wav");
    EXPECT_EQ(m_pSystem->CreateSound(sLarge.c_str(), false, &pSound), FMOD_ERR_FILE_BAD);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot load sound file " + sLarge +
                  ": it decodes to 77.2 MiB, more than the 64 MiB a sound may take once decoded\n");
    EXPECT_EQ(pSound, nullptr);

    EXPECT_NE(Open("claims_large.wav", false, false), nullptr);
    // Streamed music is decoded as it plays, a slice at a time.
    EXPECT_NE(Open("large.wav", true, false), nullptr);
}

// A file can open as music and still hold nothing to play; the failure to start it
// must name the file like every other sound failure.
TEST_F(SoundSystemTest, MusicThatOpensButCannotPlayIsNamed)
{
    const std::string sPath = SoundFixtures::Path("silence.ogg");
    SoundFixtures::WriteEmptyOgg(sPath);
    testing::internal::CaptureStderr();
    Sound* pSound = nullptr;
    SoundResult eResult = m_pSystem->CreateStream(sPath.c_str(), true, &pSound);
    SoundChannel* pChannel = nullptr;
    if (eResult == FMOD_OK)
        eResult = m_pSystem->PlaySound(pSound, false, &pChannel);
    const std::string sErr = testing::internal::GetCapturedStderr();
    EXPECT_NE(eResult, FMOD_OK);
    EXPECT_NE(sErr.find("sound file " + sPath + ": "), std::string::npos) << sErr;
}

// The scene does not test the result of starting the second sound, and calls its
// channel every frame regardless.
TEST_F(SoundSystemTest, AFailedStartStillGivesAChannelThatChangesNothing)
{
    SoundChannel* pMusicChannel = nullptr;
    ASSERT_EQ(m_pSystem->PlaySound(Open("music.mp3", true, true), false, &pMusicChannel), FMOD_OK);
    pMusicChannel->SetVolume(0.5f);

    SoundChannel* pChannel = nullptr;
    EXPECT_NE(m_pSystem->PlaySound(nullptr, true, &pChannel), FMOD_OK);
    ASSERT_NE(pChannel, nullptr);
    EXPECT_NE(pChannel->SetVolume(0.2f), FMOD_OK);
    EXPECT_NE(pChannel->SetPaused(false), FMOD_OK);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

// Once the mixer gives a channel's output to another sound, the old handle must not
// steer the new sound.
TEST_F(SoundSystemTest, AHandleLosesItsOutputToTheNextSound)
{
    SoundChannel* pFirst = nullptr;
    ASSERT_EQ(m_pSystem->PlaySound(Open("short.wav", false, false), false, &pFirst), FMOD_OK);
    const int iChannel = PlayingMixingChannel();
    Mix_HaltChannel(iChannel); // as if it had played to its end
    SoundChannel* pSecond = nullptr;
    ASSERT_EQ(m_pSystem->PlaySound(Open("short.wav", false, false), false, &pSecond), FMOD_OK);
    ASSERT_EQ(PlayingMixingChannel(), iChannel) << "the mixer reuses the freed channel";

    pFirst->SetPaused(true);
    pFirst->SetVolume(0.0f);
    EXPECT_EQ(Mix_Paused(iChannel), 0);
    EXPECT_EQ(Mix_Volume(iChannel, -1), MIX_MAX_VOLUME);

    SoundChannel* pFirstMusic = nullptr;
    SoundChannel* pSecondMusic = nullptr;
    ASSERT_EQ(m_pSystem->PlaySound(Open("music.mp3", true, true), false, &pFirstMusic), FMOD_OK);
    ASSERT_EQ(m_pSystem->PlaySound(Open("music.mp3", true, true), false, &pSecondMusic), FMOD_OK);
    pFirstMusic->SetVolume(0.0f);
    pFirstMusic->SetPaused(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

// Run only with SDL_AUDIODRIVER naming a driver that cannot open a device here.
TEST(SoundFallback, NoAudioDeviceMeansSilentOutputNotFailure)
{
    const char* pDriver = std::getenv("SDL_AUDIODRIVER");
    if (pDriver != nullptr && std::string(pDriver) == "alsa" && std::filesystem::exists("/dev/snd"))
    {
        GTEST_SKIP() << "this machine has a sound card";
    }
    SoundFixtures::WriteSineWav(SoundFixtures::Path("tone.wav"), 0.2, 440.0, 0.5);

    testing::internal::CaptureStderr();
    SoundSystem* pSystem = nullptr;
    const SoundResult eCreate = SoundSystem::Create(&pSystem);
    const SoundResult eInit = pSystem != nullptr ? pSystem->Init(32) : FMOD_ERR_INITIALIZATION;
    const std::string sErrors = testing::internal::GetCapturedStderr();

    ASSERT_EQ(eCreate, FMOD_OK);
    ASSERT_EQ(eInit, FMOD_OK);
    EXPECT_TRUE(pSystem->IsSilent());
    EXPECT_NE(sErrors.find("No audio device: the sound plays silently ("), std::string::npos) << sErrors;
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");

    Sound* pSound = nullptr;
    SoundChannel* pChannel = nullptr;
    ASSERT_EQ(pSystem->CreateStream(SoundFixtures::Path("tone.wav").c_str(), true, &pSound), FMOD_OK);
    EXPECT_EQ(pSystem->PlaySound(pSound, false, &pChannel), FMOD_OK);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

} // namespace
