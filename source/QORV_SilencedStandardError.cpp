#include "QORV_SilencedStandardError.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace QORV
{

SilencedStandardError::SilencedStandardError() : m_iKeptDescriptor(-1)
{
    // What the program wrote before goes out first, to the real standard error.
    std::fflush(stderr);
    const int iNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (iNull < 0)
        return;
    m_iKeptDescriptor = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_iKeptDescriptor >= 0 && dup2(iNull, STDERR_FILENO) < 0)
    {
        close(m_iKeptDescriptor);
        m_iKeptDescriptor = -1;
    }
    close(iNull);
}

SilencedStandardError::~SilencedStandardError()
{
    if (m_iKeptDescriptor < 0)
        return;
    std::fflush(stderr);
    dup2(m_iKeptDescriptor, STDERR_FILENO);
    close(m_iKeptDescriptor);
}

} // namespace QORV
