#include "StopSignal.h"

#include <csignal>

namespace capture
{

namespace
{

volatile std::sig_atomic_t s_iReceived = 0;

void Note(int iSignal)
{
    if (s_iReceived != 0)
    {
        std::signal(iSignal, SIG_DFL);
        std::raise(iSignal);
        return;
    }
    s_iReceived = iSignal;
}

} // namespace

void StopSignal::Catch()
{
    struct sigaction action = {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on, so that GL and the encoder never see EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal::Received()
{
    return s_iReceived;
}

} // namespace capture
