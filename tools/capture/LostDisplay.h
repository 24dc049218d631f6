// The X server going away in the middle of a video: xvfb-run's server ends on the same
// Ctrl+C that asks the capture to stop, and Xlib then ends the process inside the next
// call that reaches it, usually the swap. The handler installed here gets that last
// word instead: it finishes the video with the frames handed on so far (reading no
// more from GL, which may need the server) and ends the process with its status.
#pragma once

#include <functional>

namespace capture
{

class LostDisplay
{
public:
    // finish returns the exit status; it runs at most once.
    static void Catch(std::function<int()> finish);
};

} // namespace capture
