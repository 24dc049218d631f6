// The benchmark's video: a span of the flight written as the capture tool writes it,
// by the same classes (VideoCapture with its read-back ring and encoder), measured as
// a whole run against real time. Every figure is taken from the first frame until
// the file is closed, so the encoder's last frames count too.
#pragma once

#include "QORV_Switches.h"
#include "VideoCapture.h"

#include <string>
#include <utility>
#include <vector>

namespace QORV::Bench
{

struct VideoRun
{
    std::string path;
    double dFrom = 0.0;
    double dTo = 0.0;
    std::vector<std::pair<Switch, bool>> vSwitches;
};

struct VideoResults
{
    long lFirstFrame = 0;
    capture::VideoTimes times;   // the render and encoding threads' shares of the run
    double dSeconds = 0.0;       // the first frame until the file is closed
    double dFinishSeconds = 0.0; // of which the encoders' draining, after the ring's last frames were read back
    double dCpuSeconds = 0.0;    // the whole process's, over the same time
    double dStartupSeconds = 0.0;
    double dPeakRssMiB = 0.0;
    double dAllocationsPerFrame = 0.0; // the program's own, after the first frame
    double FramesPerSecond() const;
    // The run's time over the span's own length: 1 is real time.
    double TimesRealTime() const;
};

// Draws and encodes the span; false, with the problem said on standard error, when
// the program could not start or the video could not be written.
bool RunVideo(char** argv, const VideoRun& run, VideoResults& results);

} // namespace QORV::Bench
