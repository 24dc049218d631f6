#include "QORV_LargePages.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace QORV
{

namespace
{
const char* const kTunable = "glibc.malloc.hugetlb";
}

void LargePages::Request(char** argv)
{
    const char* pTunables = std::getenv("GLIBC_TUNABLES");
    if (pTunables != nullptr && std::strstr(pTunables, kTunable) != nullptr)
        return;
    const char* pPreload = std::getenv("LD_PRELOAD");
    if (pPreload != nullptr && std::strstr(pPreload, "vgpreload") != nullptr)
        return;

    std::string tunables = pTunables != nullptr && *pTunables != '\0' ? std::string(pTunables) + ":" : "";
    tunables += std::string(kTunable) + "=1";
    if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0)
        return;
    // The resolved path, not /proc/self/exe: the kernel names the process after the
    // path it executes, and ps, pgrep -x and pkill look for "halcyra", not "exe".
    char aPath[PATH_MAX];
    const ssize_t nLength = readlink("/proc/self/exe", aPath, sizeof(aPath) - 1);
    if (nLength <= 0)
        return;
    aPath[nLength] = '\0';
    execv(aPath, argv);
    // Could not start again: go on with small pages, only slower.
}

} // namespace QORV
