// One budget over the memory the program's decoded data takes: every texture as the
// GL holds it and every model as its import takes it. Each file is within its own
// cap, but many large ones together (eight 8192 x 8192 skies, a model of two million
// faces under its 16 MiB) would take gigabytes; the file that would pass the budget
// is refused by name instead.
#pragma once

#include <cstdint>
#include <string>

namespace QORV
{

class MemoryBudget
{
public:
    // Over twice the art's present 208 MiB (155 MiB of textures, 54,000 model faces
    // at ImportBytesPerFace), with room for it to grow; the same on every build.
    static constexpr std::uint64_t WorldBytes = 512ull << 20;

    // What Assimp holds per triangle while it imports a model with the program's
    // flags: 740 bytes measured over a million faces, 1.1 KiB over the suit's 27,000.
    static constexpr std::uint64_t ImportBytesPerFace = 1024;

    explicit MemoryBudget(std::uint64_t nBytes) : m_nLimit(nBytes) {}

    // The one budget of every texture and model the program loads.
    static MemoryBudget& World();

    // Counts the bytes against the budget; false, counting nothing, when they would
    // pass it, with the problem said as a clause about the file: pHow "decoded" gives
    // "decoded it takes 192 MiB, which would bring ...".
    bool Take(std::uint64_t nBytes, const char* pHow, std::string& problem);

private:
    std::uint64_t m_nLimit;
    std::uint64_t m_nTaken = 0;
};

} // namespace QORV
