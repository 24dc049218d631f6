/*
 * Admits loads against a running total that only grows, so whether one fits depends on those
 * before it.
 */
#include "QORV_MemoryBudget.h"

#include "QORV_DataFile.h"

namespace QORV
{

MemoryBudget& MemoryBudget::World()
{
    static MemoryBudget* s_pWorld = new MemoryBudget(WorldBytes);
    return *s_pWorld;
}

bool MemoryBudget::Take(std::uint64_t nBytes, const char* pHow, std::string& problem)
{
    // The total never exceeds the limit, so the subtraction cannot wrap; with 500 of 512 MiB
    // taken, 12 still fit.
    if (nBytes <= m_nLimit - m_nTaken)
    {
        m_nTaken += nBytes;
        return true;
    }
    problem = std::string(pHow) + " it takes " + DataFile::FormatBytes(nBytes) +
              ", which would bring the textures and models to " + DataFile::FormatBytes(m_nTaken + nBytes) +
              ", past their budget of " + DataFile::FormatBytes(m_nLimit);
    return false;
}

} // namespace QORV
