// The three standard streams as every executable needs them before it writes a line
// or opens a file. A closed descriptor 0-2 would be taken by the next file opened (the
// X connection, say), and the log lines would go into it; a pipe or a file would hold
// the log back in blocks and lose its tail on a kill; a closed pipe would end the
// program by signal; a full disk would lose the log without a word.
#pragma once

namespace QORV
{

class StandardStreams
{
public:
    // Opens /dev/null on each of descriptors 0-2 that is closed, makes standard output
    // line-buffered, ignores SIGPIPE and says at exit a failed write that was not said yet.
    static void Prepare();

    // Says in one line on standard error, once per process, that standard output
    // could not be written, when its last write failed.
    static void SayFailedWrite();
};

} // namespace QORV
