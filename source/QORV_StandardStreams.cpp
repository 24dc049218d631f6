#include "QORV_StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace QORV
{

namespace
{
bool s_bFailureSaid = false;

void SayFailedWriteAtExit()
{
    std::cout.flush();
    StandardStreams::SayFailedWrite();
}
} // namespace

void StandardStreams::Prepare()
{
    for (int iDescriptor = 0; iDescriptor <= 2; ++iDescriptor)
    {
        if (fcntl(iDescriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free descriptor, which is this one.
        const int iOpened = open("/dev/null", iDescriptor == 0 ? O_RDONLY : O_WRONLY);
        if (iOpened != iDescriptor && iOpened >= 0)
            close(iOpened);
    }
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::signal(SIGPIPE, SIG_IGN);
    static bool s_bRegistered = false;
    if (!s_bRegistered)
        s_bRegistered = std::atexit(SayFailedWriteAtExit) == 0;
}

void StandardStreams::SayFailedWrite()
{
    if (s_bFailureSaid || (std::cout.good() && !std::ferror(stdout)))
        return;
    // errno still holds the failed write's reason: nothing has been called since.
    const int iError = errno;
    s_bFailureSaid = true;
    std::cerr << "Cannot write to standard output: " << std::strerror(iError) << std::endl;
}

} // namespace QORV
