// Runs a real executable as a child process with a time limit and captures what it
// writes, for end-to-end tests of the program as a user starts it.
#pragma once

#include <string>
#include <vector>

namespace QORV::Test
{

struct ProgramResult
{
    bool bExited = false;    // ended by itself with a status
    int iExitStatus = -1;    // valid when bExited
    bool bSignalled = false; // killed by a signal (including our time limit)
    int iSignal = 0;         // valid when bSignalled
    bool bTimedOut = false;
    long lPeakResidentKiB = 0; // the process's largest resident memory
    std::string stdoutText;
    std::string stderrText;

    std::vector<std::string> StdoutLines() const;
};

class RunningProgram
{
public:
    // Starts argv[0] (a path) in the working directory with extra "NAME=value" entries.
    RunningProgram(const std::vector<std::string>& argv, const std::string& workingDirectory,
                   const std::vector<std::string>& environment = {});
    ~RunningProgram();

    bool IsRunning();
    int Pid() const { return m_iPid; }
    // Waits until the process ends or the limit passes (then kills it).
    ProgramResult Wait(double dTimeLimitSeconds);

private:
    int m_iPid = -1;
    std::string m_OutPath;
    std::string m_ErrPath;
    bool m_bReaped = false;
    int m_iStatus = 0;
    long m_lPeakResidentKiB = 0;
};

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workingDirectory,
                         double dTimeLimitSeconds, const std::vector<std::string>& environment = {});

// Runs a shell command and returns its standard output (for xdotool, xprop and friends).
std::string Shell(const std::string& command);

std::string BinaryPath(const std::string& name);

} // namespace QORV::Test
