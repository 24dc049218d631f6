// Tagged console lines, each reaching its stream whole as it is written. A DEBUG line goes whole to standard output; an
// ERROR line puts only its header on standard error and its message on standard output, so that the message stays in
// order with the debug lines around it.
#pragma once

#include "QORV_StandardStreams.h"

#include <iostream>

namespace QORV
{

struct LogChannel
{
    enum Level
    {
        DEBUG = 0,
        ERROR = 1
    };

    const char* pTag;

    explicit LogChannel(const char* pTagText) : pTag(pTagText) {}

    // Writes one line made of the given pieces, in order, then a newline.
    template <typename... Pieces>
    void Write(Level eLevel, const Pieces&... pieces)
    {
        WriteHeader(eLevel, pTag);
        (std::cout << ... << pieces) << "\n";
        StandardStreams::SayFailedWrite();
    }

    // The entry point writes with its own tag and keeps no record.
    template <typename... Pieces>
    static void WriteLine(Level eLevel, const char* pTagText, const Pieces&... pieces)
    {
        WriteHeader(eLevel, pTagText);
        (std::cout << ... << pieces) << "\n";
        StandardStreams::SayFailedWrite();
    }

private:
    static void WriteHeader(Level eLevel, const char* pTagText);
};

} // namespace QORV
