// Invariant checks that stay active in release builds. A false condition reports
// its text, source file and line on standard error and ends the program with a
// failure status; nothing is released and no further frame is drawn.
#pragma once

namespace QORV
{

[[noreturn]] void FailCheck(const char* pCondition, const char* pSourceFile, int iLine);

} // namespace QORV

#define QORV_CHECK(condition) ((condition) ? static_cast<void>(0) : ::QORV::FailCheck(#condition, __FILE__, __LINE__))
