// TGA decoding through stb_image, guarded by our own walk over the file's header and
// pixel packets: stb sizes its buffer from the header and pads a short file with
// zeros, so we first prove that the file holds every pixel its header promises.
#include "QORV_TGAImage.h"

#include "QORV_DataFile.h"
#include "QORV_MemoryBudget.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace QORV
{

namespace
{

// The 18-byte TGA header, little-endian.
struct TGAHeader
{
    unsigned nIDLength;
    unsigned nColorMapType;
    unsigned nImageType;
    unsigned nColorMapStart;
    unsigned nColorMapLength;
    unsigned nColorMapBits;
    unsigned nWidth;
    unsigned nHeight;
    unsigned nPixelBits;
    unsigned nDescriptor;
};

const std::size_t HeaderSize = 18;
const unsigned RightToLeftBit = 0x10;

unsigned ReadU16(const std::uint8_t* pData)
{
    return static_cast<unsigned>(pData[0]) | (static_cast<unsigned>(pData[1]) << 8);
}

void WriteU16(std::uint8_t* pData, unsigned nValue)
{
    pData[0] = static_cast<std::uint8_t>(nValue & 0xFF);
    pData[1] = static_cast<std::uint8_t>(nValue >> 8);
}

std::size_t BytesOf(unsigned nBits)
{
    return (nBits + 7) / 8;
}

TGAHeader ReadHeader(const std::uint8_t* pData)
{
    TGAHeader header;
    header.nIDLength = pData[0];
    header.nColorMapType = pData[1];
    header.nImageType = pData[2];
    header.nColorMapStart = ReadU16(pData + 3);
    header.nColorMapLength = ReadU16(pData + 5);
    header.nColorMapBits = pData[7];
    header.nWidth = ReadU16(pData + 12);
    header.nHeight = ReadU16(pData + 14);
    header.nPixelBits = pData[16];
    header.nDescriptor = pData[17];
    return header;
}

// Empty when the header describes an image the decoder handles and the file holds
// all of its data; otherwise what is wrong, for the line that names the file.
std::string ProblemWith(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string incomplete = "it ends before its last pixel";
    if (nSize < HeaderSize)
        return "it is too short for a TGA header";
    const TGAHeader header = ReadHeader(pData);

    const bool bIndexed = header.nImageType == 1 || header.nImageType == 9;
    const bool bTrueColor = header.nImageType == 2 || header.nImageType == 10;
    const bool bGrey = header.nImageType == 3 || header.nImageType == 11;
    const bool bRLE = header.nImageType >= 9;
    const std::string unsupported = "it is not a TGA image of a kind we read";
    if (!bIndexed && !bTrueColor && !bGrey)
        return unsupported;
    if (header.nColorMapType != (bIndexed ? 1u : 0u))
        return unsupported;
    if (header.nWidth == 0 || header.nHeight == 0)
        return "it has no pixels";
    if (header.nWidth > TGAImage::MaxSide || header.nHeight > TGAImage::MaxSide)
        return std::to_string(header.nWidth) + " x " + std::to_string(header.nHeight) + " is larger than the " +
               std::to_string(TGAImage::MaxSide) + " a side may be";

    std::size_t nPixelBytes = 0;
    std::size_t nPaletteBytes = 0;
    if (bIndexed)
    {
        if (header.nPixelBits != 8 && header.nPixelBits != 16)
            return unsupported;
        const unsigned nBits = header.nColorMapBits;
        if (nBits != 8 && nBits != 15 && nBits != 16 && nBits != 24 && nBits != 32)
            return unsupported;
        if (header.nColorMapLength == 0)
            return "its colour map is empty";
        if (header.nColorMapStart + header.nColorMapLength > 0xFFFF)
            return "its colour map reaches past entry 65535";
        nPixelBytes = BytesOf(header.nPixelBits);
        nPaletteBytes = header.nColorMapLength * BytesOf(nBits);
    }
    else if (bTrueColor)
    {
        const unsigned nBits = header.nPixelBits;
        if (nBits != 15 && nBits != 16 && nBits != 24 && nBits != 32)
            return unsupported;
        nPixelBytes = BytesOf(nBits);
    }
    else
    {
        if (header.nPixelBits != 8 && header.nPixelBits != 16)
            return unsupported;
        nPixelBytes = BytesOf(header.nPixelBits);
    }

    std::size_t nOffset = HeaderSize + header.nIDLength + nPaletteBytes;
    if (nOffset > nSize)
        return incomplete;
    const std::size_t nPixels = static_cast<std::size_t>(header.nWidth) * header.nHeight;
    if (!bRLE)
        return nSize - nOffset >= nPixels * nPixelBytes ? std::string() : incomplete;

    // Run-length packets: a count byte, then one pixel (repeat) or count pixels (raw).
    std::size_t nCovered = 0;
    while (nCovered < nPixels)
    {
        if (nOffset >= nSize)
            return incomplete;
        const std::uint8_t nPacket = pData[nOffset++];
        const std::size_t nCount = static_cast<std::size_t>(nPacket & 0x7F) + 1;
        const std::size_t nDataBytes = (nPacket & 0x80) ? nPixelBytes : nCount * nPixelBytes;
        if (nSize - nOffset < nDataBytes)
            return incomplete;
        nOffset += nDataBytes;
        nCovered += nCount;
    }
    return std::string();
}

// stb reads a colour map's first-entry index as bytes to skip, and looks pixel
// indices up from the map's start. A copy whose map starts at entry 0, the entries
// below the first one black, reads right.
std::vector<std::uint8_t> WithColorMapFromZero(const std::uint8_t* pData, std::size_t nSize)
{
    const TGAHeader header = ReadHeader(pData);
    const std::size_t nPaletteAt = HeaderSize + header.nIDLength;
    const std::size_t nPadding = header.nColorMapStart * BytesOf(header.nColorMapBits);
    std::vector<std::uint8_t> vCopy;
    vCopy.reserve(nSize + nPadding);
    vCopy.insert(vCopy.end(), pData, pData + nPaletteAt);
    vCopy.insert(vCopy.end(), nPadding, 0);
    vCopy.insert(vCopy.end(), pData + nPaletteAt, pData + nSize);
    WriteU16(&vCopy[3], 0);
    WriteU16(&vCopy[5], header.nColorMapStart + header.nColorMapLength);
    return vCopy;
}

bool IsPowerOfTwo(int iValue)
{
    return (iValue & (iValue - 1)) == 0;
}

int NextPowerOfTwo(int iValue)
{
    int iPower = 1;
    while (iPower < iValue)
        iPower *= 2;
    return iPower;
}

void FreeStbImage(void* pPixels)
{
    stbi_image_free(pPixels);
}

} // namespace

void TGAImage::Clear()
{
    m_iWidth = m_iHeight = m_iChannels = 0;
    m_pPixels.reset();
    m_sProblem.clear();
}

bool TGAImage::Decode(const std::uint8_t* pData, std::size_t nSize)
{
    Clear();
    if (pData == nullptr)
        return Refuse("it is empty");
    // The header check also keeps every other format out: no other image signature
    // passes it, so stb can only take the file as a TGA.
    const std::string problem = ProblemWith(pData, nSize);
    if (!problem.empty())
        return Refuse(problem);
    const TGAHeader header = ReadHeader(pData);
    std::vector<std::uint8_t> vShiftedMap;
    if (header.nColorMapType == 1 && header.nColorMapStart != 0)
    {
        vShiftedMap = WithColorMapFromZero(pData, nSize);
        pData = vShiftedMap.data();
        nSize = vShiftedMap.size();
    }
    if (nSize > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return Refuse("it is too large");

    int iWidth = 0;
    int iHeight = 0;
    int iFileChannels = 0;
    PixelBuffer pDecoded(stbi_load_from_memory(pData, static_cast<int>(nSize), &iWidth, &iHeight, &iFileChannels, 0),
                         FreeStbImage);
    if (!pDecoded || iWidth <= 0 || iHeight <= 0 || iFileChannels < 1 || iFileChannels > 4)
        return Refuse("it is not a TGA image of a kind we read");
    vShiftedMap = std::vector<std::uint8_t>();
    // As the GL will hold it: grey with alpha widened, each side a power of two.
    const std::uint64_t nKeptBytes = static_cast<std::uint64_t>(NextPowerOfTwo(iWidth)) * NextPowerOfTwo(iHeight) *
                                     (iFileChannels == 2 ? 4 : iFileChannels);
    std::string budgetProblem;
    if (m_pBudget != nullptr && !m_pBudget->Take(nKeptBytes, "decoded", budgetProblem))
        return Refuse(budgetProblem);

    // Grey with alpha has no GL format of its own here: it becomes RGBA.
    const std::size_t nPixels = static_cast<std::size_t>(iWidth) * iHeight;
    if (iFileChannels == 2)
    {
        PixelBuffer pRGBA(static_cast<std::uint8_t*>(std::malloc(nPixels * 4)), std::free);
        if (!pRGBA)
            return Refuse("there is no memory for it");
        for (std::size_t n = 0; n < nPixels; ++n)
        {
            pRGBA.get()[n * 4 + 0] = pRGBA.get()[n * 4 + 1] = pRGBA.get()[n * 4 + 2] = pDecoded.get()[n * 2];
            pRGBA.get()[n * 4 + 3] = pDecoded.get()[n * 2 + 1];
        }
        pDecoded = std::move(pRGBA);
    }
    const int iChannels = iFileChannels == 2 ? 4 : iFileChannels;

    // stb hands the rows over top first; GL wants the bottom row first. Swapping in
    // place touches no new memory, which matters for pictures of many megabytes.
    const std::size_t nRowBytes = static_cast<std::size_t>(iWidth) * iChannels;
    for (int iTop = 0, iBottom = iHeight - 1; iTop < iBottom; ++iTop, --iBottom)
        std::swap_ranges(pDecoded.get() + iTop * nRowBytes, pDecoded.get() + (iTop + 1) * nRowBytes,
                         pDecoded.get() + iBottom * nRowBytes);
    // stb honours only the vertical origin; a file stored right to left is mirrored here.
    if ((header.nDescriptor & RightToLeftBit) != 0)
        for (int iRow = 0; iRow < iHeight; ++iRow)
            for (int iLeft = 0, iRight = iWidth - 1; iLeft < iRight; ++iLeft, --iRight)
                std::swap_ranges(pDecoded.get() + iRow * nRowBytes + iLeft * iChannels,
                                 pDecoded.get() + iRow * nRowBytes + (iLeft + 1) * iChannels,
                                 pDecoded.get() + iRow * nRowBytes + iRight * iChannels);

    const int iTargetWidth = NextPowerOfTwo(iWidth);
    const int iTargetHeight = NextPowerOfTwo(iHeight);
    if (IsPowerOfTwo(iWidth) && IsPowerOfTwo(iHeight))
    {
        m_pPixels = std::move(pDecoded);
    }
    else
    {
        const std::size_t nBytes = static_cast<std::size_t>(iTargetWidth) * iTargetHeight * iChannels;
        m_pPixels = PixelBuffer(static_cast<std::uint8_t*>(std::malloc(nBytes)), std::free);
        if (!m_pPixels || !stbir_resize_uint8(pDecoded.get(), iWidth, iHeight, 0, m_pPixels.get(), iTargetWidth,
                                              iTargetHeight, 0, iChannels))
            return Refuse("there is no memory for it");
    }
    m_iWidth = iTargetWidth;
    m_iHeight = iTargetHeight;
    m_iChannels = iChannels;
    return true;
}

bool TGAImage::LoadFile(const char* pFileName)
{
    Clear();
    DataFile file(pFileName, DataFile::Texture);
    std::string bytes;
    if (!file.ReadAll(bytes))
        return Refuse(file.GetProblem());
    return Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool TGAImage::Refuse(const std::string& problem)
{
    Clear();
    m_sProblem = problem;
    return false;
}

} // namespace QORV
