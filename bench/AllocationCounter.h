// Counts heap allocations while the benchmark runs. Two counts: the program's own
// (operator new anywhere, and malloc, calloc and realloc called from the program's
// code, whose references the linker routes through wrappers) and every malloc in the
// process, the GL driver's threads included, which is shown for information only
// (and stays 0 in a sanitizer build, whose allocator must own malloc).
#pragma once

#include <cstdint>

namespace QORV::Bench
{

std::uint64_t ProgramAllocations();
std::uint64_t ProcessAllocations();

} // namespace QORV::Bench
