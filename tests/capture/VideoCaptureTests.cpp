// The capture tool's video, read back with ffprobe and ffmpeg as a viewer's player
// would read it. Two seconds of the flight with sound are encoded once, into a folder
// and under a name that a shell would take apart (a quote, a semicolon, a space,
// "$()", a leading dash, letters beyond ASCII), next to a PNG capture of three of its
// moments: the streams are what was asked, the frames are the PNG frames of the same
// times, the sound is the music at the same times, sample for sample. A video stopped
// by SIGTERM still opens, holding the frames drawn until then.
#include "ImageCompare.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace
{

using namespace QORV::Test;
namespace fs = std::filesystem;

const double kLimit = 240.0;
const int kRate = 44100;
// Across the music's end at 64 s, where it starts again.
const double kFrom = 63.0;
const int kFrames = 60; // two seconds at 30 frames per second
const int kFrameSamples = kRate / 30;

std::vector<std::string> Capture(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {BinaryPath("halcyra-capture-800x600")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

// Every "key=value" line that ffprobe prints for each stream, one map a stream.
std::vector<std::map<std::string, std::string>> ProbeStreams(const std::string& video)
{
    const ProgramResult result = RunProgram({"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                             "stream=codec_name,width,height,pix_fmt,nb_read_frames,duration", "-of",
                                             "default=nw=1", video},
                                            "/", kLimit);
    std::vector<std::map<std::string, std::string>> vStreams;
    std::istringstream lines(result.stdoutText);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t nEquals = line.find('=');
        if (nEquals == std::string::npos)
            continue;
        const std::string key = line.substr(0, nEquals);
        if (key == "codec_name")
            vStreams.emplace_back();
        if (!vStreams.empty())
            vStreams.back()[key] = line.substr(nEquals + 1);
    }
    return vStreams;
}

std::vector<float> ReadFloats(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> vBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> vFloats(vBytes.size() / sizeof(float));
    std::memcpy(vFloats.data(), vBytes.data(), vFloats.size() * sizeof(float));
    return vFloats;
}

std::vector<float> DecodeStereo(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* pFile = sf_open(path.c_str(), SFM_READ, &info);
    if (pFile == nullptr || info.channels != 2)
        return {};
    std::vector<float> vSamples(static_cast<size_t>(info.frames) * 2);
    vSamples.resize(static_cast<size_t>(sf_readf_float(pFile, vSamples.data(), info.frames)) * 2);
    sf_close(pFile);
    return vSamples;
}

// Pearson correlation of a's samples with b's from nOffset on (b wraps round, as the
// music loops).
double Correlation(const std::vector<float>& a, const std::vector<float>& b, long lOffset)
{
    double dA = 0, dB = 0, dAA = 0, dBB = 0, dAB = 0;
    const long lB = static_cast<long>(b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        const double x = a[i];
        const double y = b[static_cast<size_t>(((static_cast<long>(i) + lOffset) % lB + lB) % lB)];
        dA += x;
        dB += y;
        dAA += x * x;
        dBB += y * y;
        dAB += x * y;
    }
    const double n = static_cast<double>(a.size());
    const double dVar = (dAA - dA * dA / n) * (dBB - dB * dB / n);
    return dVar > 0.0 ? (dAB - dA * dB / n) / std::sqrt(dVar) : 0.0;
}

class VideoCapture : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/video/it's; a $(touch INJECTED) flüge";
        fs::remove_all(std::string(HALCYRA_TEST_OUTPUT_DIR) + "/video");
        fs::create_directories(s_Folder);
        // Relative names that start with a dash, read from the folder they are in.
        s_Video = s_Folder + "/-flüge; $(touch INJECTED).mp4";
        s_Frames = s_Folder + "/-frames 'ü'";
        s_VideoRun = RunProgram(
            Capture({"--video=-flüge; $(touch INJECTED).mp4", "--from", "63", "--to", "65", "--crf", "14"}), s_Folder,
            kLimit);
        s_FramesRun = RunProgram(Capture({"--out=-frames 'ü'", "--times", "63,64,64.5"}), s_Folder, kLimit);
    }

    static std::string s_Folder, s_Video, s_Frames;
    static ProgramResult s_VideoRun, s_FramesRun;
};

std::string VideoCapture::s_Folder, VideoCapture::s_Video, VideoCapture::s_Frames;
ProgramResult VideoCapture::s_VideoRun, VideoCapture::s_FramesRun;

TEST_F(VideoCapture, HoldsH264AndAacOfTheSpanAndNoShellRanOnItsNames)
{
    ASSERT_TRUE(s_VideoRun.bExited && s_VideoRun.iExitStatus == 0) << s_VideoRun.stderrText;
    ASSERT_TRUE(s_FramesRun.bExited && s_FramesRun.iExitStatus == 0) << s_FramesRun.stderrText;
    EXPECT_EQ(s_VideoRun.StdoutLines().back(), s_Video);
    EXPECT_NE(s_VideoRun.stderrText.find("frame 60 of 60, "), std::string::npos) << s_VideoRun.stderrText;
    EXPECT_FALSE(fs::exists(s_Video + ".part"));
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(std::string(HALCYRA_TEST_OUTPUT_DIR) + "/video"))
        EXPECT_NE(entry.path().filename(), "INJECTED") << entry.path();
    EXPECT_TRUE(fs::exists(s_Frames + "/frame_064.500.png"));

    const auto vStreams = ProbeStreams(s_Video);
    ASSERT_EQ(vStreams.size(), 2u);
    const auto& video = vStreams[0];
    const auto& sound = vStreams[1];
    EXPECT_EQ(video.at("codec_name"), "h264");
    EXPECT_EQ(video.at("width"), "800");
    EXPECT_EQ(video.at("height"), "600");
    EXPECT_EQ(video.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(video.at("nb_read_frames"), std::to_string(kFrames));
    EXPECT_EQ(sound.at("codec_name"), "aac");
    const double dFrame = 1.0 / 30.0;
    EXPECT_NEAR(std::stod(video.at("duration")), 2.0, dFrame);
    EXPECT_NEAR(std::stod(sound.at("duration")), 2.0, dFrame);
}

// Each frame is the PNG frame of its time; the next-best time is clearly worse, so a
// frame shifted in time would not pass.
TEST_F(VideoCapture, FramesAreThePngFramesOfTheSameTimes)
{
    ASSERT_TRUE(s_VideoRun.bExited && s_VideoRun.iExitStatus == 0) << s_VideoRun.stderrText;
    const struct
    {
        int iFrame;
        const char* pPng;
    } aFrames[] = {{0, "frame_063.000.png"}, {30, "frame_064.000.png"}, {45, "frame_064.500.png"}};
    std::vector<Image> vDecoded, vCaptured;
    for (const auto& frame : aFrames)
    {
        const std::string decoded = s_Folder + "/decoded_" + std::to_string(frame.iFrame) + ".png";
        const ProgramResult extract = RunProgram({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-y", "-i", s_Video,
                                                  "-vf", "select=eq(n\\," + std::to_string(frame.iFrame) + ")",
                                                  "-frames:v", "1", decoded},
                                                 "/", kLimit);
        ASSERT_EQ(extract.iExitStatus, 0) << extract.stderrText;
        vDecoded.emplace_back();
        vCaptured.emplace_back();
        ASSERT_TRUE(LoadPNG(decoded, vDecoded.back()));
        ASSERT_TRUE(LoadPNG(s_Frames + "/" + frame.pPng, vCaptured.back()));
        ASSERT_GT(vCaptured.back().MeanLuminance(0, 0, 800, 600), 10.0f) << "a frame with a picture";
    }
    for (size_t i = 0; i < vDecoded.size(); ++i)
    {
        SCOPED_TRACE(aFrames[i].pPng);
        const double dPSNR = PSNR(vDecoded[i], vCaptured[i]);
        EXPECT_GE(dPSNR, 38.0);
        EXPECT_LT(PSNR(vDecoded[i], vCaptured[(i + 1) % vCaptured.size()]), dPSNR - 6.0);
    }
}

// The sound is the music from flight time 63 s on, starting again at its end, with
// nothing shifted: the best of all lags within half a second is no lag at all.
TEST_F(VideoCapture, SoundIsTheMusicAtTheSameTimes)
{
    ASSERT_TRUE(s_VideoRun.bExited && s_VideoRun.iExitStatus == 0) << s_VideoRun.stderrText;
    const std::string raw = s_Folder + "/sound.f32";
    const ProgramResult decode = RunProgram({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-y", "-i", s_Video, "-map",
                                             "0:a", "-f", "f32le", "-ac", "2", "-ar", "44100", raw},
                                            "/", kLimit);
    ASSERT_EQ(decode.iExitStatus, 0) << decode.stderrText;
    // The decoder ends on a whole AAC frame; the stream's duration is the span's.
    std::vector<float> vSound = ReadFloats(raw);
    const std::vector<float> vMusic = DecodeStereo(std::string(HALCYRA_SOURCE_DIR) + "/resources/sounds/sound1.mp3");
    ASSERT_GE(vSound.size(), static_cast<size_t>(kFrames * kFrameSamples * 2));
    vSound.resize(static_cast<size_t>(kFrames * kFrameSamples * 2));
    ASSERT_GT(vMusic.size(), vSound.size());

    const long lStart = static_cast<long>(kFrom * kRate) * 2;
    EXPECT_GE(Correlation(vSound, vMusic, lStart), 0.95);
    long lBestLag = 0;
    double dBest = -1.0;
    for (long lLag = -kRate / 2; lLag <= kRate / 2; lLag += 7)
    {
        const double dCorrelation = Correlation(vSound, vMusic, lStart + 2 * lLag);
        if (dCorrelation > dBest)
        {
            dBest = dCorrelation;
            lBestLag = lLag;
        }
    }
    for (long lLag = lBestLag - 7; lLag <= lBestLag + 7; ++lLag)
    {
        const double dCorrelation = Correlation(vSound, vMusic, lStart + 2 * lLag);
        if (dCorrelation > dBest)
        {
            dBest = dCorrelation;
            lBestLag = lLag;
        }
    }
    EXPECT_EQ(lBestLag, 0) << "correlation " << dBest;
}

// The tests run in a folder of their own, so the tool first names the data folder it
// reads; what is said after that line is the run's own.
std::string WithoutDataFolderLine(const std::string& stderrText)
{
    const std::string line = "Halcyra reads its data from ";
    if (stderrText.rfind(line, 0) != 0)
        return stderrText;
    return stderrText.substr(stderrText.find('\n') + 1);
}

// Stopped by SIGTERM while its frames flow, a quiet video without sound is finished
// with the frames drawn: it opens, holds them, and the run says so in its only line
// and ends as the signal.
TEST(VideoStop, AStoppedVideoOpensWithItsFramesSoFar)
{
    const std::string folder = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/video-stop";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string video = folder + "/stopped.mkv";
    RunningProgram program(Capture({"--video", video, "--no-audio", "--quiet"}), folder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto PartBytes = [&video]() {
        std::error_code error;
        const std::uintmax_t nBytes = fs::file_size(video + ".part", error);
        return error ? 0 : nBytes;
    };
    while (program.IsRunning() && std::chrono::steady_clock::now() < deadline && PartBytes() < 200000)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(program.IsRunning());
    kill(program.Pid(), SIGTERM);
    const ProgramResult result = program.Wait(kLimit);
    ASSERT_TRUE(result.bExited) << result.stderrText;
    EXPECT_EQ(result.iExitStatus, 128 + SIGTERM);
    // Quiet: the one line that says how it ended is all there is.
    const std::string said = WithoutDataFolderLine(result.stderrText);
    const size_t nSaid = said.find("halcyra-capture-800x600: stopped by SIGTERM; " + video + " holds the first ");
    ASSERT_EQ(nSaid, 0u) << result.stderrText;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << result.stderrText;
    const long lFrames = std::stol(said.substr(said.find("first ", nSaid) + 6));
    EXPECT_NE(said.find(" of 2400 frames\n", nSaid), std::string::npos) << result.stderrText;

    const auto vStreams = ProbeStreams(video);
    ASSERT_EQ(vStreams.size(), 1u) << "no sound was asked for";
    EXPECT_EQ(vStreams[0].at("nb_read_frames"), std::to_string(lFrames));
    EXPECT_GT(lFrames, 0);
    EXPECT_FALSE(fs::exists(video + ".part"));

    // And the file is kept: a second run is refused before it starts.
    const ProgramResult again = RunProgram(Capture({"--video", video}), folder, kLimit, {"DISPLAY"});
    EXPECT_EQ(again.iExitStatus, 1);
    EXPECT_EQ(WithoutDataFolderLine(again.stderrText),
              "halcyra-capture-800x600: " + video + " exists; --force replaces it\n");
}

} // namespace
