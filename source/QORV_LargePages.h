// Large memory pages for the process. The renderer's buffers are large (the shadow
// map alone is 256 MiB) and the software rasterizer touches all of them while the
// program starts; in 4 KiB pages that is some 150,000 page faults, most of the
// start-up time. The C library backs its allocations with the kernel's transparent
// huge pages when its "glibc.malloc.hugetlb" tunable is set, and tunables are read
// only when a process starts: so the program starts itself once more with it set.
#pragma once

namespace QORV
{

class LargePages
{
public:
    // Replaces the process with the same program and arguments, the tunable set,
    // unless it is already set (or the process runs under valgrind, which must keep
    // watching it). Returns only when nothing was replaced; call it first in main.
    static void Request(char** argv);
};

} // namespace QORV
