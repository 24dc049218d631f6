// A TGA file decoded into a pixel buffer that GL can take as it is: 8 bits per
// channel, 1, 3 or 4 channels, the picture's bottom row first, and every side a power
// of two (enlarged by interpolation where it is not one). The file is checked
// against its own header before anything is decoded, so a damaged or hostile file
// can never make us allocate more than its contents really describe.
#pragma once

#include "QORV_DataFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace QORV
{

class MemoryBudget;

class TGAImage
{
public:
    // Larger sides are refused as damaged; no texture of the program comes near it.
    static constexpr int MaxSide = DataFile::MaxTextureSide;

    // Decodes a whole TGA file held in memory; false, with the image left empty, for
    // anything that is not a complete TGA image of at most MaxSide x MaxSide.
    bool Decode(const std::uint8_t* pData, std::size_t nSize);
    // Reads and decodes a file; false for a missing, unreadable or unusable one.
    bool LoadFile(const char* pFileName);
    // The budget each decoded image is counted against from now on; none by default.
    void SetBudget(MemoryBudget* pBudget) { m_pBudget = pBudget; }
    // Why the last Decode or LoadFile failed, as a clause: "it ends before its last pixel".
    const std::string& GetProblem() const { return m_sProblem; }

    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    int GetChannels() const { return m_iChannels; }
    // Rows bottom first, tightly packed (no row padding); null while empty.
    const std::uint8_t* GetPixels() const { return m_pPixels.get(); }
    std::size_t GetPixelBytes() const { return static_cast<std::size_t>(m_iWidth) * m_iHeight * m_iChannels; }

private:
    // Owns stb's result or a buffer of our own, each with its own way of freeing.
    typedef std::unique_ptr<std::uint8_t, void (*)(void*)> PixelBuffer;

    void Clear();
    bool Refuse(const std::string& problem);

    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iChannels = 0;
    PixelBuffer m_pPixels{nullptr, std::free};
    MemoryBudget* m_pBudget = nullptr;
    std::string m_sProblem;
};

} // namespace QORV
