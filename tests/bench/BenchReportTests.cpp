// Runs the benchmark for three frames, and its flight-wide sweep for one round at
// four places, and its video of half a second, and reads their JSON reports back, so
// that a figure that stops being measured (or comes out as nonsense) is noticed.
#include "ProgramRun.h"
#include "QORV_FramePass.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace QORV::Test;
using nlohmann::json;

// A number in the report, or a negative value when it is missing or not a number.
double Figure(const json& object, const char* pKey)
{
    const auto it = object.find(pKey);
    return it != object.end() && it->is_number() ? it->get<double>() : -1.0;
}

// A group of pass times holds every pass of the table, each measured; the flares
// may take no time (the sun off screen).
void ExpectEveryPass(const json& object, const char* pGroup)
{
    ASSERT_TRUE(object.contains(pGroup) && object[pGroup].is_object()) << pGroup << " missing";
    const json& group = object[pGroup];
    EXPECT_EQ(group.size(), static_cast<size_t>(QORV::FramePassCount)) << pGroup << ": " << group.dump();
    for (const QORV::FramePass& pass : QORV::kFramePasses)
    {
        if (std::string(pass.pName) == "flares")
            EXPECT_GE(Figure(group, pass.pName), 0.0) << pGroup << "." << pass.pName;
        else
            EXPECT_GT(Figure(group, pass.pName), 0.0) << pGroup << "." << pass.pName;
    }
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
    ASSERT_TRUE(file.good()) << "no report at " << jsonPath;
    const json report = json::parse(file, nullptr, false);
    ASSERT_TRUE(report.is_object()) << "the report is not a JSON object";

    // Times and sizes that any real run makes positive.
    for (const char* pKey :
         {"width", "height", "frames", "frame_ms", "floor_frame_ms", "frame_to_floor_ratio", "frame_cpu_ms",
          "floor_frame_cpu_ms", "redraw_all_frame_ms", "reuse_to_redraw_all_ratio", "redraw_all_frame_cpu_ms",
          "still_frame_ms", "still_redraw_all_frame_ms", "still_reuse_to_redraw_all_ratio", "startup_s",
          "startup_cpu_s", "peak_rss_mib", "rss_mib"})
        EXPECT_GT(Figure(report, pKey), 0.0) << pKey << " missing or not positive in\n" << report.dump(2);
    // Counts that may be zero.
    for (const char* pKey : {"allocations_per_frame", "process_allocations_per_frame", "flight_time_s"})
        EXPECT_GE(Figure(report, pKey), 0.0) << pKey << " missing in\n" << report.dump(2);
    EXPECT_EQ(Figure(report, "frames"), 3.0);
    for (const char* pGroup :
         {"pass_ms", "redraw_all_pass_ms", "floor_pass_ms", "still_pass_ms", "still_redraw_all_pass_ms"})
        ExpectEveryPass(report, pGroup);

    // The flight: a ratio over every place, and each place with its time and figures.
    for (const char* pKey : {"flight_median_frame_to_floor_ratio", "flight_worst_frame_to_floor_ratio",
                             "flight_median_reuse_to_redraw_all_ratio", "flight_worst_reuse_to_redraw_all_ratio"})
        EXPECT_GT(Figure(report, pKey), 0.0) << pKey << " missing or not positive";
    EXPECT_LE(Figure(report, "flight_median_frame_to_floor_ratio"),
              Figure(report, "flight_worst_frame_to_floor_ratio"));
    EXPECT_LE(Figure(report, "flight_median_reuse_to_redraw_all_ratio"),
              Figure(report, "flight_worst_reuse_to_redraw_all_ratio"));
    EXPECT_GE(Figure(report, "flight_allocations_per_frame"), 0.0);
    ASSERT_TRUE(report.contains("flight") && report["flight"].is_array()) << report.dump(2);
    std::vector<double> vTimes;
    for (const json& place : report["flight"])
    {
        vTimes.push_back(Figure(place, "t"));
        for (const char* pKey : {"frame_ms", "redraw_all_frame_ms", "floor_frame_ms"})
            EXPECT_GT(Figure(place, pKey), 0.0) << pKey << " in " << place.dump();
        for (const char* pGroup : {"pass_ms", "redraw_all_pass_ms", "floor_pass_ms"})
            ExpectEveryPass(place, pGroup);
    }
    EXPECT_EQ(vTimes, (std::vector<double>{0.0, 25.0, 50.0, 75.0}));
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
    ASSERT_TRUE(file.good()) << "no report at " << jsonPath;
    const json report = json::parse(file, nullptr, false);
    ASSERT_TRUE(report.is_object()) << "the report is no JSON object";
    EXPECT_EQ(Figure(report, "video_frames"), 15.0) << report.dump(2);
    EXPECT_EQ(Figure(report, "video_first_frame"), 300.0) << report.dump(2);
    for (const char* pKey :
         {"video_seconds", "video_frames_per_second", "video_times_real_time", "video_draw_share",
          "video_read_back_share", "video_encoder_busy_share", "video_cpu_ms_per_frame", "startup_s", "peak_rss_mib"})
        EXPECT_GT(Figure(report, pKey), 0.0) << pKey << " missing or not positive in\n" << report.dump(2);
    for (const char* pKey : {"video_encoder_wait_share", "video_finish_share", "allocations_per_frame"})
        EXPECT_GE(Figure(report, pKey), 0.0) << pKey << " missing in\n" << report.dump(2);
    // The render thread's parts of the run do not overlap, so together they fit in it.
    EXPECT_LE(Figure(report, "video_draw_share") + Figure(report, "video_read_back_share") +
                  Figure(report, "video_encoder_wait_share") + Figure(report, "video_finish_share"),
              1.0)
        << report.dump(2);
    EXPECT_NEAR(Figure(report, "video_frames_per_second") * Figure(report, "video_times_real_time"), 30.0, 0.01)
        << report.dump(2);
}

} // namespace
