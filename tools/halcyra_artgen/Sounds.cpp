// The two sounds. The music is built to loop: every tone and every slow swell
// completes a whole number of cycles over the file's length, filters run round
// the buffer as a ring, and echoes and bell tails wrap to the start, so the last
// sample leads into the first without a click. The breathing is a one-shot
// respirator: filtered noise shaped into inhales and exhales with a valve flutter.
#include "ArtJobs.h"
#include "ListedFiles.h"
#include "Noise.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen
{

namespace
{

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

// Music: 64 s, so any frequency that is a multiple of 1/64 Hz repeats exactly.
constexpr int kMusicSeconds = 64;
constexpr std::int64_t kMusicFrames = static_cast<std::int64_t>(kMusicSeconds) * kRate;

// A soft saw-like wave (a few harmonics falling off as 1/k²), as a table for speed.
struct Wavetable
{
    std::vector<float> vTable;
    Wavetable()
    {
        vTable.resize(4096);
        for (int i = 0; i < 4096; ++i)
        {
            double s = 0.0;
            for (int k = 1; k <= 6; ++k)
                s += std::sin(kTwoPi * k * i / 4096.0) / (k * k);
            vTable[i] = static_cast<float>(s * 0.6);
        }
    }
    // Oscillator with an integer number of cycles per loop: exact periodicity.
    float At(std::int64_t cyclesPerLoop, std::int64_t frame) const
    {
        const std::int64_t phase = (cyclesPerLoop * frame) % kMusicFrames;
        const double fPos = static_cast<double>(phase) * 4096.0 / static_cast<double>(kMusicFrames);
        const int i = static_cast<int>(fPos);
        const float t = static_cast<float>(fPos - i);
        return vTable[i] + t * (vTable[(i + 1) & 4095] - vTable[i]);
    }
};

std::int64_t CyclesPerLoop(double fHz)
{
    return static_cast<std::int64_t>(std::llround(fHz * kMusicSeconds));
}

double LoopSine(double fCycles, std::int64_t frame)
{
    return std::sin(kTwoPi * fCycles * static_cast<double>(frame) / static_cast<double>(kMusicFrames));
}

// A biquad band-pass run twice round a ring buffer; the second pass starts from the
// state the first ended in, so the output is a periodic (circular) filtering.
void CircularBandPass(std::vector<float>& v, double fCentre, double fQ)
{
    const double w = kTwoPi * fCentre / kRate, alpha = std::sin(w) / (2.0 * fQ), a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<float> vOut(v.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < v.size(); ++i)
        {
            const double x = v[i];
            const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            vOut[i] = static_cast<float>(y);
        }
    v.swap(vOut);
}

// Feedback echo round the ring, also run until its state has settled.
void CircularEcho(std::vector<float>& v, int iDelay, float fFeedback)
{
    std::vector<float> vOut(v);
    const size_t n = v.size();
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < n; ++i)
            vOut[i] = v[i] + fFeedback * vOut[(i + n - iDelay) % n];
    v.swap(vOut);
}

// Four chords, 16 s each, crossfading with raised-cosine swells that repeat per loop.
void AddChords(std::vector<float>& vLeft, std::vector<float>& vRight)
{
    const Wavetable wave;
    static const double kChords[4][4] = {{110.0, 164.81, 246.94, 261.63}, // A minor add9 colour
                                         {87.31, 130.81, 220.0, 329.63},  // F major 7
                                         {98.0, 146.83, 246.94, 293.66},  // G
                                         {82.41, 123.47, 196.0, 293.66}}; // E minor 7
    for (int c = 0; c < 4; ++c)
    {
        for (int note = 0; note < 4; ++note)
        {
            // Three slightly detuned copies per note, spread across the stereo field.
            for (int d = -1; d <= 1; ++d)
            {
                const std::int64_t k = CyclesPerLoop(kChords[c][note]) + d * 13;
                const float fPan = 0.5f + 0.35f * d;
                const float fLevel = 0.045f / (1.0f + 0.35f * note);
                for (std::int64_t i = 0; i < kMusicFrames; ++i)
                {
                    // Chord c is loudest at 16 c seconds (plus 8) and silent two chords away.
                    const double fSwell = 0.5 + 0.5 * std::cos(kTwoPi * (static_cast<double>(i) / kMusicFrames -
                                                                         (c * 16.0 + 8.0) / kMusicSeconds));
                    const float fEnv = static_cast<float>(std::pow(fSwell, 3.0));
                    const float s = fLevel * fEnv * wave.At(k, i);
                    vLeft[i] += s * (1.0f - fPan);
                    vRight[i] += s * fPan;
                }
            }
        }
    }
}

// A low drone on A with a slow breathing tremolo.
void AddDrone(std::vector<float>& vLeft, std::vector<float>& vRight)
{
    for (std::int64_t i = 0; i < kMusicFrames; ++i)
    {
        const float fTremolo = 0.75f + 0.25f * static_cast<float>(LoopSine(8, i));
        const float s = fTremolo * (0.07f * static_cast<float>(LoopSine(55.0 * kMusicSeconds, i)) +
                                    0.025f * static_cast<float>(LoopSine(110.0 * kMusicSeconds + 5, i)));
        vLeft[i] += s;
        vRight[i] += s;
    }
}

// Distant wind: band-passed noise with slow swells, different in each ear.
void AddWind(std::vector<float>& vLeft, std::vector<float>& vRight)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        Random random(0xA17u + ch);
        std::vector<float> vNoise(kMusicFrames);
        for (float& f : vNoise)
            f = random.Uniform(-1.0f, 1.0f);
        CircularBandPass(vNoise, 420.0 + 130.0 * ch, 0.8);
        CircularBandPass(vNoise, 600.0, 0.5);
        std::vector<float>& vOut = ch == 0 ? vLeft : vRight;
        for (std::int64_t i = 0; i < kMusicFrames; ++i)
        {
            const float fSwell = 0.5f + 0.5f * static_cast<float>(LoopSine(3 + ch, i + 20000 * ch));
            vOut[i] += 0.10f * fSwell * fSwell * vNoise[i];
        }
    }
}

// Sparse glassy bells on a pentatonic scale, with echoes; tails wrap round the loop.
void AddBells(std::vector<float>& vBellsL, std::vector<float>& vBellsR)
{
    static const double kScale[6] = {440.0, 523.25, 659.25, 783.99, 880.0, 1046.5};
    Random random(0xBE11u);
    for (double fTime = 1.3; fTime < kMusicSeconds - 0.5; fTime += 1.8 + 3.4 * random.Uniform())
    {
        const double fHz = kScale[random.NextU32() % 6];
        const float fPan = random.Uniform(0.2f, 0.8f);
        const float fLevel = random.Uniform(0.025f, 0.05f);
        const std::int64_t start = static_cast<std::int64_t>(fTime * kRate);
        const std::int64_t length = 5 * kRate;
        for (std::int64_t j = 0; j < length; ++j)
        {
            const double t = static_cast<double>(j) / kRate;
            const double fAttack = std::min(1.0, t / 0.004);
            const double s = fAttack * (std::exp(-t / 1.6) * std::sin(kTwoPi * fHz * t) +
                                        0.35 * std::exp(-t / 0.5) * std::sin(kTwoPi * fHz * 2.76 * t) +
                                        0.15 * std::exp(-t / 0.2) * std::sin(kTwoPi * fHz * 5.4 * t));
            const std::int64_t i = (start + j) % kMusicFrames;
            vBellsL[i] += static_cast<float>(s * fLevel * (1.0f - fPan));
            vBellsR[i] += static_cast<float>(s * fLevel * fPan);
        }
    }
    CircularEcho(vBellsL, static_cast<int>(0.43 * kRate), 0.45f);
    CircularEcho(vBellsR, static_cast<int>(0.61 * kRate), 0.45f);
}

bool WriteMusic(const std::string& root)
{
    std::vector<float> vLeft(kMusicFrames, 0.0f), vRight(kMusicFrames, 0.0f);
    AddChords(vLeft, vRight);
    AddDrone(vLeft, vRight);
    AddWind(vLeft, vRight);
    std::vector<float> vBellsL(kMusicFrames, 0.0f), vBellsR(kMusicFrames, 0.0f);
    AddBells(vBellsL, vBellsR);

    std::vector<float> vInterleaved(2 * kMusicFrames);
    for (std::int64_t i = 0; i < kMusicFrames; ++i)
    {
        vInterleaved[2 * i] = std::tanh(1.3f * (vLeft[i] + vBellsL[i]));
        vInterleaved[2 * i + 1] = std::tanh(1.3f * (vRight[i] + vBellsR[i]));
    }

    SF_INFO info = {};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* pFile = sf_open(ListedPath(root, QORV::DataFile::Sound, "music").c_str(), SFM_WRITE, &info);
    if (pFile == nullptr)
        return false;
    double fCompression = 0.3; // about 190 kbit/s
    sf_command(pFile, SFC_SET_COMPRESSION_LEVEL, &fCompression, sizeof(fCompression));
    const bool bOk = sf_writef_float(pFile, vInterleaved.data(), kMusicFrames) == kMusicFrames;
    return (sf_close(pFile) == 0) && bOk;
}

// A state-variable band-pass whose centre may change every sample.
struct BandPass
{
    double low = 0.0, band = 0.0;
    float Step(float x, double fCentre, double fQ)
    {
        const double f = 2.0 * std::sin(3.14159265358979 * fCentre / kRate);
        const double high = x - low - band / fQ;
        band += f * high;
        low += f * band;
        return static_cast<float>(band);
    }
};

bool WriteBreathing(const std::string& root)
{
    const double kSeconds = 8.0, kCycle = 4.0;
    const int n = static_cast<int>(kSeconds * kRate);
    std::vector<float> vOut(n);
    Random random(0xB2EAu);
    BandPass hiss, body, rasp;
    for (int i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double c = std::fmod(t, kCycle);
        // Inhale 0.25 .. 1.85 s, exhale 2.15 .. 3.85 s of each cycle.
        double fIn = 0.0, fEx = 0.0;
        if (c > 0.25 && c < 1.85)
            fIn = std::pow(std::sin(3.14159265 * (c - 0.25) / 1.6), 1.5);
        if (c > 2.15 && c < 3.85)
            fEx = std::pow(std::sin(3.14159265 * (c - 2.15) / 1.7), 1.2);
        const float x = random.Uniform(-1.0f, 1.0f);
        // The valve flutter: a fast, slightly uneven amplitude buzz.
        const double fFlutter = 0.7 + 0.3 * std::sin(kTwoPi * 31.0 * t + 0.8 * std::sin(kTwoPi * 3.0 * t));
        const float fHiss = hiss.Step(x, 2600.0 + 900.0 * fIn, 2.0);
        const float fBody = body.Step(x, 520.0 + 260.0 * fIn, 3.0);
        const float fRasp = rasp.Step(x, 1200.0, 6.0);
        double s = fIn * (0.22 * fHiss + 0.5 * fBody + 0.3 * fRasp * fFlutter) +
                   fEx * (0.10 * fHiss + 0.75 * fBody * fFlutter + 0.2 * fRasp);
        // A soft mechanical hum under everything, and a click as each valve opens.
        s += 0.02 * std::sin(kTwoPi * 60.0 * t) + 0.01 * std::sin(kTwoPi * 120.0 * t);
        for (double fClick : {0.25, 2.15})
        {
            const double dt = c - fClick;
            if (dt >= 0.0 && dt < 0.03)
                s += 0.35 * std::exp(-dt / 0.006) * fRasp;
        }
        // Fade in and out over 20 ms so the sound starts and stops cleanly.
        const double fEdge = std::min(1.0, std::min(t, kSeconds - t) / 0.02);
        vOut[i] = static_cast<float>(0.9 * std::tanh(1.6 * s) * fEdge);
    }

    SF_INFO info = {};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* pFile = sf_open(ListedPath(root, QORV::DataFile::Sound, "breathing").c_str(), SFM_WRITE, &info);
    if (pFile == nullptr)
        return false;
    const bool bOk = sf_writef_float(pFile, vOut.data(), n) == n;
    return (sf_close(pFile) == 0) && bOk;
}

} // namespace

void AddSoundJobs(std::vector<Job>& vJobs)
{
    vJobs.push_back(Job{"music", WriteMusic});
    vJobs.push_back(Job{"breathing", WriteBreathing});
}

} // namespace artgen
