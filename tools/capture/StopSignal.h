// Ctrl+C and SIGTERM as a request to stop, not an end: the handler only notes the
// signal, and the capture finishes its file at the next frame. A second signal
// ends the process at once, for a run that no longer listens.
#pragma once

namespace capture
{

class StopSignal
{
public:
    static void Catch();
    // The signal received, or 0.
    static int Received();
};

} // namespace capture
