// TGA decoding through stb_image, guarded by our own walk over the file's header and
// pixel packets: stb sizes its buffer from the header and pads a short file with
// zeros, so we first prove that the file holds every pixel its header promises.
#include "QORV_TGAImage.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>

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
};

const std::size_t HeaderSize = 18;

unsigned ReadU16(const std::uint8_t* pData)
{
    return static_cast<unsigned>(pData[0]) | (static_cast<unsigned>(pData[1]) << 8);
}

std::size_t BytesOf(unsigned nBits)
{
    return (nBits + 7) / 8;
}

// True when the header describes an image the decoder handles and the file holds
// all of its data. The byte counts follow the order in which stb reads the file.
bool IsCompleteTGA(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < HeaderSize)
        return false;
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

    const bool bIndexed = header.nImageType == 1 || header.nImageType == 9;
    const bool bTrueColor = header.nImageType == 2 || header.nImageType == 10;
    const bool bGrey = header.nImageType == 3 || header.nImageType == 11;
    const bool bRLE = header.nImageType >= 9;
    if (!bIndexed && !bTrueColor && !bGrey)
        return false;
    if (header.nColorMapType != (bIndexed ? 1u : 0u))
        return false;
    if (header.nWidth == 0 || header.nHeight == 0 || header.nWidth > TGAImage::MaxSide ||
        header.nHeight > TGAImage::MaxSide)
        return false;

    std::size_t nPixelBytes = 0;
    std::size_t nPaletteBytes = 0;
    if (bIndexed)
    {
        if (header.nPixelBits != 8 && header.nPixelBits != 16)
            return false;
        const unsigned nBits = header.nColorMapBits;
        if (nBits != 8 && nBits != 15 && nBits != 16 && nBits != 24 && nBits != 32)
            return false;
        if (header.nColorMapLength == 0)
            return false;
        nPixelBytes = BytesOf(header.nPixelBits);
        // stb skips the first-entry field as bytes before the palette.
        nPaletteBytes = header.nColorMapStart + header.nColorMapLength * BytesOf(nBits);
    }
    else if (bTrueColor)
    {
        const unsigned nBits = header.nPixelBits;
        if (nBits != 15 && nBits != 16 && nBits != 24 && nBits != 32)
            return false;
        nPixelBytes = BytesOf(nBits);
    }
    else
    {
        if (header.nPixelBits != 8 && header.nPixelBits != 16)
            return false;
        nPixelBytes = BytesOf(header.nPixelBits);
    }

    std::size_t nOffset = HeaderSize + header.nIDLength + nPaletteBytes;
    if (nOffset > nSize)
        return false;
    const std::size_t nPixels = static_cast<std::size_t>(header.nWidth) * header.nHeight;
    if (!bRLE)
        return nSize - nOffset >= nPixels * nPixelBytes;

    // Run-length packets: a count byte, then one pixel (repeat) or count pixels (raw).
    std::size_t nCovered = 0;
    while (nCovered < nPixels)
    {
        if (nOffset >= nSize)
            return false;
        const std::uint8_t nPacket = pData[nOffset++];
        const std::size_t nCount = static_cast<std::size_t>(nPacket & 0x7F) + 1;
        const std::size_t nDataBytes = (nPacket & 0x80) ? nPixelBytes : nCount * nPixelBytes;
        if (nSize - nOffset < nDataBytes)
            return false;
        nOffset += nDataBytes;
        nCovered += nCount;
    }
    return true;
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
}

bool TGAImage::Decode(const std::uint8_t* pData, std::size_t nSize)
{
    Clear();
    // The header check also keeps every other format out: no other image signature
    // passes it, so stb can only take the file as a TGA.
    if (pData == nullptr || !IsCompleteTGA(pData, nSize) ||
        nSize > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;

    int iWidth = 0;
    int iHeight = 0;
    int iFileChannels = 0;
    PixelBuffer pDecoded(
        stbi_load_from_memory(pData, static_cast<int>(nSize), &iWidth, &iHeight, &iFileChannels, 0), FreeStbImage);
    if (!pDecoded || iWidth <= 0 || iHeight <= 0 || iFileChannels < 1 || iFileChannels > 4)
        return false;

    // Grey with alpha has no GL format of its own here: it becomes RGBA.
    const std::size_t nPixels = static_cast<std::size_t>(iWidth) * iHeight;
    if (iFileChannels == 2)
    {
        PixelBuffer pRGBA(static_cast<std::uint8_t*>(std::malloc(nPixels * 4)), std::free);
        if (!pRGBA)
            return false;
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
        {
            Clear();
            return false;
        }
    }
    m_iWidth = iTargetWidth;
    m_iHeight = iTargetHeight;
    m_iChannels = iChannels;
    return true;
}

bool TGAImage::LoadFile(const char* pFileName)
{
    Clear();
    if (pFileName == nullptr)
        return false;
    std::ifstream file(pFileName, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff nLength = file.tellg();
    // The largest complete image we accept, with room for a palette and the
    // optional extension area; anything bigger is not one of our textures.
    const std::streamoff nLimit = static_cast<std::streamoff>(MaxSide) * MaxSide * 4 + (1 << 20);
    if (nLength <= 0 || nLength > nLimit)
        return false;
    // Not zero-filled: the read overwrites every byte.
    std::unique_ptr<std::uint8_t[]> pData(new std::uint8_t[static_cast<std::size_t>(nLength)]);
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(pData.get()), nLength))
        return false;
    return Decode(pData.get(), static_cast<std::size_t>(nLength));
}

} // namespace QORV
