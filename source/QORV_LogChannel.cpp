/*
 * Writes a line's header without a newline; the calling template finishes the line.
 */
#include "QORV_LogChannel.h"

namespace QORV
{

void LogChannel::WriteHeader(Level eLevel, const char* pTagText)
{
    if (eLevel == DEBUG)
        std::cout << "DEBUG(" << pTagText << "): ";
    else
        std::cerr << "ERROR(" << pTagText << "): ";
}

} // namespace QORV
