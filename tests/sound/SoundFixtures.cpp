// The WAV files are written by hand, header and all, so that the tests do not rely
// on the library under test to make their input; the MP3 and Ogg come from libsndfile.
#include "SoundFixtures.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace
{

// Makes the sound tests' input files: 44100 Hz sine tones as WAV or MP3, 8-bit silence, an empty
// Ogg, or raw bytes. WAV content is built as one string, header first and samples after, and
// handed to WriteBytes, while MP3 and Ogg go through a libsndfile handle from CreateMono. Path
// places a name in a folder shared by the whole process, and the writers take the full path it
// returns.
const int SampleRate = 44100;

// The sample count is cut to a whole number: 0.25 s gives 11025. dAmplitude must stay within -1 to
// 1, or the peaks no longer fit 16 bits.
std::vector<int16_t> SineSamples(double dSeconds, double dFrequency, double dAmplitude)
{
    std::vector<int16_t> vSamples(static_cast<size_t>(dSeconds * SampleRate));
    for (size_t i = 0; i < vSamples.size(); ++i)
    {
        const double dPhase = 2.0 * M_PI * dFrequency * static_cast<double>(i) / SampleRate;
        vSamples[i] = static_cast<int16_t>(std::lround(dAmplitude * 32767.0 * std::sin(dPhase)));
    }
    return vSamples;
}

// A mono file at the fixtures' rate, opened by libsndfile for writing.
SNDFILE* CreateMono(const std::string& sPath, int iFormat)
{
    SF_INFO info = {};
    info.samplerate = SampleRate;
    info.channels = 1;
    info.format = iFormat;
    SNDFILE* pFile = sf_open(sPath.c_str(), SFM_WRITE, &info);
    if (pFile == nullptr)
    {
        // No handle exists after a failed open, so the null argument asks libsndfile for the error
        // of that open.
        throw std::runtime_error("cannot write " + sPath + ": " + sf_strerror(nullptr));
    }
    return pFile;
}

// Appends the lowest iBytes bytes, least significant first: 44100 (0xAC44) in 4 bytes becomes 44
// AC 00 00.
void PutLittleEndian(std::string& sOut, uint32_t uValue, int iBytes)
{
    for (int i = 0; i < iBytes; ++i)
    {
        sOut.push_back(static_cast<char>((uValue >> (8 * i)) & 0xFF));
    }
}

// The process id in the name keeps test processes running side by side out of each other's files.
struct FixtureFolder
{
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("halcyra-sound-tests-" + std::to_string(getpid()));
    FixtureFolder() { std::filesystem::create_directories(path); }
    ~FixtureFolder()
    {
        // With an error code remove_all reports a failure instead of throwing, which would end the
        // process from a destructor.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

} // namespace

namespace SoundFixtures
{

std::string Path(const std::string& sName)
{
    // Created on the first call and removed at normal exit. An empty name yields the folder
    // itself.
    static FixtureFolder folder;
    return (folder.path / sName).string();
}

// A mono PCM WAV file's header, its data chunk claiming uDataBytes.
std::string MonoWavHeader(uint32_t uRate, uint32_t uBits, uint32_t uDataBytes)
{
    std::string sHeader = "RIFF";
    // The RIFF size leaves out its own 8 bytes of the 44-byte header, hence 36 plus the data.
    PutLittleEndian(sHeader, 36 + uDataBytes, 4);
    sHeader += "WAVEfmt ";
    PutLittleEndian(sHeader, 16, 4);                // format chunk size
    PutLittleEndian(sHeader, 1, 2);                 // PCM
    PutLittleEndian(sHeader, 1, 2);                 // mono
    PutLittleEndian(sHeader, uRate, 4);             // frames per second
    PutLittleEndian(sHeader, uRate * uBits / 8, 4); // bytes per second
    PutLittleEndian(sHeader, uBits / 8, 2);         // bytes per frame
    PutLittleEndian(sHeader, uBits, 2);             // bits per sample
    sHeader += "data";
    PutLittleEndian(sHeader, uDataBytes, 4);
    return sHeader;
}

void WriteSilentWav8(const std::string& sPath, uint32_t uRate, uint32_t uDataBytes, uint32_t uClaimedBytes)
{
    // Unsigned 8-bit samples rest at 0x80, not 0. Only the header sees uClaimedBytes; uDataBytes
    // sets what is really written.
    WriteBytes(sPath, MonoWavHeader(uRate, 8, uClaimedBytes) + std::string(uDataBytes, '\x80'));
}

void WriteSineWav(const std::string& sPath, double dSeconds, double dFrequency, double dAmplitude)
{
    const std::vector<int16_t> vSamples = SineSamples(dSeconds, dFrequency, dAmplitude);
    const uint32_t uDataBytes = static_cast<uint32_t>(vSamples.size() * sizeof(int16_t));

    std::string sFile = MonoWavHeader(SampleRate, 16, uDataBytes);
    for (int16_t iSample : vSamples)
    {
        PutLittleEndian(sFile, static_cast<uint16_t>(iSample), 2);
    }
    WriteBytes(sPath, sFile);
}

void WriteSineMp3(const std::string& sPath, double dSeconds, double dFrequency, double dAmplitude)
{
    SNDFILE* pFile = CreateMono(sPath, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    const std::vector<int16_t> vSamples = SineSamples(dSeconds, dFrequency, dAmplitude);
    sf_write_short(pFile, vSamples.data(), static_cast<sf_count_t>(vSamples.size()));
    sf_close(pFile);
}

void WriteEmptyOgg(const std::string& sPath)
{
    // CreateMono throws rather than return null, so sf_close always gets a valid handle.
    sf_close(CreateMono(sPath, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
}

void WriteBytes(const std::string& sPath, const std::string& sBytes)
{
    std::ofstream file(sPath, std::ios::binary | std::ios::trunc);
    file.write(sBytes.data(), static_cast<std::streamsize>(sBytes.size()));
    // A failed open also leaves the stream in error, so this one check catches it too.
    if (!file)
    {
        throw std::runtime_error("cannot write " + sPath);
    }
}

} // namespace SoundFixtures
