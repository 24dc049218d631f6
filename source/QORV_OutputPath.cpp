/*
 * Both checks find out whether a path is writable by trying it on disk and then removing the trial
 * file. They return false with the reason in problem, which they leave alone on success. Folders
 * they create stay.
 */
#include "QORV_OutputPath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QORV
{

namespace
{

bool Fail(const std::string& what, const std::string& path, std::string& problem)
{
    // errno must still belong to the failed call, so callers come here before making any other
    // system call.
    problem = what + " " + path + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool OutputPath::PrepareFolder(const std::string& folder, std::string& problem)
{
    // The search starts at index 1 so that an absolute path's leading slash gives no empty prefix.
    // "out/x" is tried as "out", then whole.
    for (size_t nSlash = folder.find('/', 1);; nSlash = folder.find('/', nSlash + 1))
    {
        const std::string prefix = folder.substr(0, nSlash);
        struct stat info;
        // mkdir says EEXIST also for a regular file in the way; stat tells them apart.
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return Fail("cannot create", prefix, problem);
        if (stat(prefix.c_str(), &info) != 0)
            return Fail("cannot create", prefix, problem);
        if (!S_ISDIR(info.st_mode))
        {
            errno = ENOTDIR;
            return Fail("cannot create", prefix, problem);
        }
        if (nSlash == std::string::npos)
            break;
    }
    std::string scratch = folder + "/.write-test-XXXXXX";
    const int iFile = mkstemp(scratch.data());
    if (iFile < 0)
        return Fail("cannot write into", folder, problem);
    close(iFile);
    // mkstemp has put the real name into scratch.
    unlink(scratch.c_str());
    return true;
}

bool OutputPath::CheckFile(const std::string& path, std::string& problem)
{
    // Asked before open, because O_CREAT would make the answer always yes.
    const bool bExisted = access(path.c_str(), F_OK) == 0;
    const int iFile = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (iFile < 0)
        return Fail("cannot write", path, problem);
    close(iFile);
    if (!bExisted)
        unlink(path.c_str());
    return true;
}

} // namespace QORV
