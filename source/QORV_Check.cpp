#include "QORV_Check.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace QORV
{

void FailCheck(const char* pCondition, const char* pSourceFile, int iLine)
{
    std::cout.flush();
    std::cerr << "Assertion failed: " << pCondition << ", file " << pSourceFile << ", line " << iLine << std::endl;
    EndAfterReport();
}

void EndAfterReport()
{
    std::cout.flush();
    std::fflush(nullptr);
    // _Exit skips the library exit handlers: a check can fail in the middle of a
    // frame, where tearing down the window or the sound threads is not safe.
    std::_Exit(EXIT_FAILURE);
}

} // namespace QORV
