/*
 * Starts a child with fork and execv, sends its output to two temporary files, and collects its
 * status, peak memory and text. The constructor starts it, and IsRunning or Wait reaps it.
 * m_bReaped records that, since a child can be reaped only once and its id may be reused
 * afterwards. Because the output goes to files and not pipes, a child that writes a lot does not
 * block on a full pipe. The destructor kills a child not yet reaped and deletes the files.
 */
#include "ProgramRun.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace QORV::Test
{

namespace
{
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream ss;
    ss << file.rdbuf();
    return ss.str();
}

std::string TempPath(const char* pSuffix)
{
    static int s_iCounter = 0;
    // The process id keeps test processes apart and the counter keeps calls apart: in process 4321
    // the first run gets 4321-0.out and 4321-1.err.
    return "/tmp/halcyra-run-" + std::to_string(getpid()) + "-" + std::to_string(s_iCounter++) + pSuffix;
}
} // namespace

std::vector<std::string> ProgramResult::StdoutLines() const
{
    std::vector<std::string> lines;
    std::stringstream ss(stdoutText);
    std::string line;
    while (std::getline(ss, line))
        lines.push_back(line);
    return lines;
}

RunningProgram::RunningProgram(const std::vector<std::string>& argv, const std::string& workingDirectory,
                               const std::vector<std::string>& environment)
    : m_OutPath(TempPath(".out")),
      m_ErrPath(TempPath(".err"))
{
    std::fflush(nullptr);
    m_iPid = fork();
    // The child never leaves this branch: it becomes the program or ends through _exit, which
    // skips the test process's exit handlers.
    if (m_iPid == 0)
    {
        const int iOut = open(m_OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int iErr = open(m_ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int iNull = open("/dev/null", O_RDONLY);
        dup2(iNull, 0);
        dup2(iOut, 1);
        dup2(iErr, 2);
        if (chdir(workingDirectory.c_str()) != 0)
            _exit(126);
        for (const std::string& entry : environment)
        {
            // The first '=' splits the entry: A=b=c sets A to b=c, A= sets it empty, and a bare A
            // removes it from the child's environment.
            const size_t nEquals = entry.find('=');
            if (nEquals == std::string::npos)
                unsetenv(entry.c_str());
            else
                setenv(entry.substr(0, nEquals).c_str(), entry.substr(nEquals + 1).c_str(), 1);
        }
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        // execv needs a null pointer after the last argument. It takes args[0] as a path without
        // searching PATH, and a relative one counts from the new working directory.
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. Wait then reports exit status 127, against 126 for a
        // working directory that cannot be entered.
        _exit(127);
    }
}

RunningProgram::~RunningProgram()
{
    if (m_iPid > 0 && !m_bReaped)
    {
        kill(m_iPid, SIGKILL);
        waitpid(m_iPid, &m_iStatus, 0);
    }
    std::remove(m_OutPath.c_str());
    std::remove(m_ErrPath.c_str());
}

bool RunningProgram::IsRunning()
{
    if (m_bReaped)
        return false;
    struct rusage usage = {};
    // With WNOHANG the call returns 0 while the child still runs, so this does not block.
    if (wait4(m_iPid, &m_iStatus, WNOHANG, &usage) == m_iPid)
    {
        m_bReaped = true;
        m_lPeakResidentKiB = usage.ru_maxrss;
    }
    return !m_bReaped;
}

ProgramResult RunningProgram::Wait(double dTimeLimitSeconds)
{
    ProgramResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(dTimeLimitSeconds);
    while (IsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!m_bReaped)
    {
        result.bTimedOut = true;
        kill(m_iPid, SIGKILL);
        struct rusage usage = {};
        wait4(m_iPid, &m_iStatus, 0, &usage);
        m_lPeakResidentKiB = usage.ru_maxrss;
        m_bReaped = true;
    }
    result.bExited = WIFEXITED(m_iStatus);
    result.iExitStatus = result.bExited ? WEXITSTATUS(m_iStatus) : -1;
    result.bSignalled = WIFSIGNALED(m_iStatus);
    result.iSignal = result.bSignalled ? WTERMSIG(m_iStatus) : 0;
    result.lPeakResidentKiB = m_lPeakResidentKiB;
    result.stdoutText = ReadWholeFile(m_OutPath);
    result.stderrText = ReadWholeFile(m_ErrPath);
    return result;
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workingDirectory,
                         double dTimeLimitSeconds, const std::vector<std::string>& environment)
{
    RunningProgram program(argv, workingDirectory, environment);
    // The result holds copies of the output, so the destructor can delete the files on return.
    return program.Wait(dTimeLimitSeconds);
}

std::string Shell(const std::string& command)
{
    std::string output;
    FILE* pPipe = popen(command.c_str(), "r");
    if (pPipe == nullptr)
        return output;
    std::array<char, 4096> buffer;
    size_t nRead = 0;
    // Reads until the command's output is closed, with no time limit; the exit status is dropped.
    while ((nRead = fread(buffer.data(), 1, buffer.size(), pPipe)) > 0)
        output.append(buffer.data(), nRead);
    pclose(pPipe);
    return output;
}

std::string BinaryPath(const std::string& name)
{
    return std::string(HALCYRA_BIN_DIR) + "/" + name;
}

} // namespace QORV::Test
