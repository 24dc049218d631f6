// Small sound files made at run time for the sound tests: pure sine tones, so a
// test can tell the sounds apart in the mixed output by their frequencies.
#pragma once

#include <cstdint>
#include <string>

namespace SoundFixtures
{

// A fresh folder for this test process's files, removed when the process ends.
std::string Path(const std::string& sName);

// Mono, 16-bit, 44100 Hz; dAmplitude is a fraction of full scale.
void WriteSineWav(const std::string& sPath, double dSeconds, double dFrequency, double dAmplitude);
// Mono, 8-bit silence at uRate; the header may claim more data than the file holds.
void WriteSilentWav8(const std::string& sPath, uint32_t uRate, uint32_t uDataBytes, uint32_t uClaimedBytes);
void WriteSineMp3(const std::string& sPath, double dSeconds, double dFrequency, double dAmplitude);

// An Ogg Vorbis file with its headers and not a single sample.
void WriteEmptyOgg(const std::string& sPath);

void WriteBytes(const std::string& sPath, const std::string& sBytes);

} // namespace SoundFixtures
