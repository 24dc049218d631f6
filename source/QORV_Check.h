// Invariant checks that stay active in release builds. A false condition reports
// its text, source file and line on standard error and ends the program with a
// failure status; nothing is released and no further frame is drawn.
#pragma once

namespace QORV
{

[[noreturn]] void FailCheck(const char* pCondition, const char* pSourceFile, int iLine);

// Ends the program as a failed check does, adding nothing to what was said before.
[[noreturn]] void EndAfterReport();

} // namespace QORV

#define QORV_CHECK(condition) ((condition) ? static_cast<void>(0) : ::QORV::FailCheck(#condition, __FILE__, __LINE__))

// For a condition whose every failing path has already named the file and the reason
// in one line: a trace after that line would only say it again.
#define QORV_CHECK_REPORTED(condition) ((condition) ? static_cast<void>(0) : ::QORV::EndAfterReport())
