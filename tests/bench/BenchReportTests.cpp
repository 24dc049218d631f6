// Runs the benchmark for three frames, and its flight-wide sweep for one round at
// four places, and its video of half a second, and reads their JSON reports back, so
// that a figure that stops being measured (or comes out as nonsense) is noticed.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace
{

using namespace QORV::Test;

// The number after "key": in the report, or a negative value when it is missing.
double Figure(const std::string& json, const std::string& key)
{
    std::smatch match;
    const std::regex pattern("\"" + key + "\": (-?[0-9.eE+-]+)");
    if (!std::regex_search(json, match, pattern))
        return -1.0;
    return std::stod(match[1]);
}

TEST(BenchReportTest, ThreeFramesReportEveryFigure)
{
    const std::string jsonPath = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/bench.json";
    std::remove(jsonPath.c_str());
    const ProgramResult result = RunProgram({BinaryPath("halcyra-bench"), "--frames", "3", "--warmup", "0", "--sweep",
                                             "--sweep-frames", "1", "--sweep-step", "25", "--json", jsonPath},
                                            HALCYRA_SOURCE_DIR, 500.0);
    ASSERT_TRUE(result.bExited && result.iExitStatus == 0) << result.stderrText;
    EXPECT_NE(result.stdoutText.find("frame (median)"), std::string::npos) << "no table on standard output";

    std::ifstream file(jsonPath);
    const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(json.empty()) << "no report at " << jsonPath;

    // Times and sizes that any real run makes positive.
    for (const char* pKey : {"width",
                             "height",
                             "frames",
                             "frame_ms",
                             "floor_frame_ms",
                             "frame_to_floor_ratio",
                             "frame_cpu_ms",
                             "floor_frame_cpu_ms",
                             "redraw_all_frame_ms",
                             "reuse_to_redraw_all_ratio",
                             "redraw_all_frame_cpu_ms",
                             "still_frame_ms",
                             "still_redraw_all_frame_ms",
                             "still_reuse_to_redraw_all_ratio",
                             "cube_map",
                             "shadow_map",
                             "scene",
                             "visor",
                             "bloom",
                             "present",
                             "startup_s",
                             "startup_cpu_s",
                             "peak_rss_mib",
                             "rss_mib"})
        EXPECT_GT(Figure(json, pKey), 0.0) << pKey << " missing or not positive in\n" << json;
    // Counts and pass times that may be zero (the flares when the sun is off screen).
    for (const char* pKey : {"flares", "allocations_per_frame", "process_allocations_per_frame", "flight_time_s"})
        EXPECT_GE(Figure(json, pKey), 0.0) << pKey << " missing in\n" << json;
    EXPECT_EQ(Figure(json, "frames"), 3.0);
    EXPECT_NE(json.find("\"floor_pass_ms\": {"), std::string::npos);
    for (const char* pGroup : {"pass_ms", "redraw_all_pass_ms", "still_pass_ms", "still_redraw_all_pass_ms"})
        EXPECT_NE(json.find(std::string("\"") + pGroup + "\": {"), std::string::npos) << pGroup;

    // The flight: a ratio over every place, and each place with its time and figures.
    for (const char* pKey : {"flight_median_frame_to_floor_ratio", "flight_worst_frame_to_floor_ratio",
                             "flight_median_reuse_to_redraw_all_ratio", "flight_worst_reuse_to_redraw_all_ratio"})
        EXPECT_GT(Figure(json, pKey), 0.0) << pKey << " missing or not positive in\n" << json;
    EXPECT_LE(Figure(json, "flight_median_frame_to_floor_ratio"), Figure(json, "flight_worst_frame_to_floor_ratio"));
    EXPECT_LE(Figure(json, "flight_median_reuse_to_redraw_all_ratio"),
              Figure(json, "flight_worst_reuse_to_redraw_all_ratio"));
    EXPECT_GE(Figure(json, "flight_allocations_per_frame"), 0.0);
    const size_t nFlight = json.find("\"flight\": [");
    ASSERT_NE(nFlight, std::string::npos) << json;
    const std::string flight = json.substr(nFlight, json.find(']', nFlight) - nFlight);
    const std::regex place("\\{\"t\": ([0-9.]+), \"frame_ms\": ([0-9.eE+-]+), \"redraw_all_frame_ms\": ([0-9.eE+-]+), "
                           "\"floor_frame_ms\": ([0-9.eE+-]+)");
    std::vector<double> vTimes;
    for (std::sregex_iterator it(flight.begin(), flight.end(), place), end; it != end; ++it)
    {
        vTimes.push_back(std::stod((*it)[1]));
        for (int i = 2; i <= 4; ++i)
            EXPECT_GT(std::stod((*it)[i]), 0.0) << it->str();
    }
    EXPECT_EQ(vTimes, (std::vector<double>{0.0, 25.0, 50.0, 75.0})) << flight;
    for (const char* pGroup : {"pass_ms", "redraw_all_pass_ms", "floor_pass_ms"})
    {
        const std::string group = std::string("\"") + pGroup + "\": {";
        size_t nCount = 0;
        for (size_t n = flight.find(group); n != std::string::npos; n = flight.find(group, n + 1))
            ++nCount;
        EXPECT_EQ(nCount, 4u) << pGroup << " per place in\n" << flight;
    }
}

// The video's run: a real file of the frames asked for, the render thread's shares
// each a part of the whole run, and the figures of the whole process.
TEST(BenchReportTest, VideoReportsItsRun)
{
    const std::string videoPath = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/bench video.mkv";
    const std::string jsonPath = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/bench-video.json";
    std::remove(jsonPath.c_str());
    std::remove(videoPath.c_str());
    const ProgramResult result = RunProgram(
        {BinaryPath("halcyra-bench"), "--video", videoPath, "--from", "10", "--to", "10.5", "--json", jsonPath},
        HALCYRA_SOURCE_DIR, 300.0);
    ASSERT_TRUE(result.bExited && result.iExitStatus == 0) << result.stderrText;
    EXPECT_NE(result.stdoutText.find("frames per second"), std::string::npos) << "no table on standard output";
    EXPECT_GT(std::filesystem::file_size(videoPath), 0u);

    std::ifstream file(jsonPath);
    const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(json.empty()) << "no report at " << jsonPath;
    EXPECT_EQ(Figure(json, "video_frames"), 15.0) << json;
    EXPECT_EQ(Figure(json, "video_first_frame"), 300.0) << json;
    for (const char* pKey :
         {"video_seconds", "video_frames_per_second", "video_times_real_time", "video_draw_share",
          "video_read_back_share", "video_encoder_busy_share", "video_cpu_ms_per_frame", "startup_s", "peak_rss_mib"})
        EXPECT_GT(Figure(json, pKey), 0.0) << pKey << " missing or not positive in\n" << json;
    for (const char* pKey : {"video_encoder_wait_share", "video_finish_share", "allocations_per_frame"})
        EXPECT_GE(Figure(json, pKey), 0.0) << pKey << " missing in\n" << json;
    // The render thread's parts of the run do not overlap, so together they fit in it.
    EXPECT_LE(Figure(json, "video_draw_share") + Figure(json, "video_read_back_share") +
                  Figure(json, "video_encoder_wait_share") + Figure(json, "video_finish_share"),
              1.0)
        << json;
    EXPECT_NEAR(Figure(json, "video_frames_per_second") * Figure(json, "video_times_real_time"), 30.0, 0.01) << json;
}

} // namespace
