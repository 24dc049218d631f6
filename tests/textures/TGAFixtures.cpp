/*
 * Builds TGA files byte by byte in memory and puts them on disk, so that tests can feed a decoder
 * known input. MakeTGA starts from the bytes of MakeTGAHeader, fills in the descriptor, walks the
 * top-first picture in the order the origin asks for, and appends the pixels raw or as packets.
 * WriteFile hands its path back, so a call can sit inside a load call.
 */
#include "TGAFixtures.h"

#include <cstdlib>
#include <fstream>

namespace QORV::Test
{

std::vector<std::uint8_t> MakeTGAHeader(int iImageType, int iWidth, int iHeight, int iPixelBits)
{
    std::vector<std::uint8_t> vHeader(18, 0);
    vHeader[2] = static_cast<std::uint8_t>(iImageType);
    // Sizes go low byte first and keep 16 bits: 8193 is 0x2001, stored as 0x01, 0x20.
    vHeader[12] = static_cast<std::uint8_t>(iWidth & 0xFF);
    vHeader[13] = static_cast<std::uint8_t>((iWidth >> 8) & 0xFF);
    vHeader[14] = static_cast<std::uint8_t>(iHeight & 0xFF);
    vHeader[15] = static_cast<std::uint8_t>((iHeight >> 8) & 0xFF);
    vHeader[16] = static_cast<std::uint8_t>(iPixelBits);
    return vHeader;
}

std::vector<std::uint8_t> MakeTGA(const Picture& picture, TGAOrigin origin, TGAEncoding encoding)
{
    const bool bRLE = encoding == TGAEncoding::RunLength;
    // Run-length types are the raw ones plus 8, so a run-length RGB picture is type 10.
    const int iType = (picture.iChannels == 1 ? 3 : 2) + (bRLE ? 8 : 0);
    std::vector<std::uint8_t> vFile = MakeTGAHeader(iType, picture.iWidth, picture.iHeight, picture.iChannels * 8);
    const bool bTop = origin == TGAOrigin::TopLeft || origin == TGAOrigin::TopRight;
    const bool bRight = origin == TGAOrigin::BottomRight || origin == TGAOrigin::TopRight;
    // Alpha depth shares this byte with the origin flags: RGBA from the top left gives 0x28.
    vFile[17] = static_cast<std::uint8_t>((picture.iChannels == 4 ? 8 : 0) | (bTop ? 0x20 : 0) | (bRight ? 0x10 : 0));

    // Pixels in file order and in TGA's BGR(A) byte order.
    std::vector<std::vector<std::uint8_t>> vPixels;
    for (int iRow = 0; iRow < picture.iHeight; ++iRow)
    {
        const int iPictureRow = bTop ? iRow : picture.iHeight - 1 - iRow;
        for (int iColumn = 0; iColumn < picture.iWidth; ++iColumn)
        {
            const int iX = bRight ? picture.iWidth - 1 - iColumn : iColumn;
            const std::uint8_t* pPixel =
                &picture.vTopFirst[(static_cast<size_t>(iPictureRow) * picture.iWidth + iX) * picture.iChannels];
            std::vector<std::uint8_t> vPixel(pPixel, pPixel + picture.iChannels);
            if (picture.iChannels >= 3)
                std::swap(vPixel[0], vPixel[2]);
            vPixels.push_back(vPixel);
        }
    }

    for (size_t n = 0; n < vPixels.size();)
    {
        if (!bRLE)
        {
            vFile.insert(vFile.end(), vPixels[n].begin(), vPixels[n].end());
            ++n;
            continue;
        }
        // Repeat packets for runs, one-pixel raw packets otherwise: both kinds occur.
        size_t nRun = 1;
        // The count is stored less one in seven bits, hence the limit of 128. Three equal pixels
        // give 0x82 and one pixel. Runs may cross row ends.
        while (n + nRun < vPixels.size() && nRun < 128 && vPixels[n + nRun] == vPixels[n])
            ++nRun;
        if (nRun > 1)
            vFile.push_back(static_cast<std::uint8_t>(0x80 | (nRun - 1)));
        else
            vFile.push_back(0);
        vFile.insert(vFile.end(), vPixels[n].begin(), vPixels[n].end());
        n += nRun;
    }
    return vFile;
}

std::string MakeTempDir()
{
    char aTemplate[] = "/tmp/halcyra-textures-XXXXXX";
    // mkdtemp replaces the X's in place, so the template must be a writable array.
    const char* pDir = mkdtemp(aTemplate);
    return pDir ? std::string(pDir) : std::string("/tmp");
}

std::string WriteFile(const std::string& path, const std::vector<std::uint8_t>& vBytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(vBytes.data()), static_cast<std::streamsize>(vBytes.size()));
    return path;
}

} // namespace QORV::Test
