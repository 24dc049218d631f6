// Where an executable writes its results (the capture tool's frames, the benchmark's
// report, the art generator's files), tried before any work starts: a folder or file
// that cannot be written is found at once, with the system's reason, instead of after
// start-up and a frame, or a minute of generation.
#pragma once

#include <string>

namespace QORV
{

class OutputPath
{
public:
    // Creates the folder and its parents where missing and writes a scratch file into
    // it. On failure, problem says what and why ("cannot create out/x: Permission denied").
    static bool PrepareFolder(const std::string& folder, std::string& problem);

    // Whether the file can be written, without changing it: an existing file is opened
    // for appending, a new one is created and removed again.
    static bool CheckFile(const std::string& path, std::string& problem);
};

} // namespace QORV
