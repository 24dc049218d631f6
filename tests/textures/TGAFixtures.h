// Small TGA files written by the tests themselves, so that every loader test knows
// exactly which bytes it feeds in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QORV::Test
{

// Pixels of a picture, top row first, each pixel RGB(A) or one grey byte.
struct Picture
{
    int iWidth;
    int iHeight;
    int iChannels;
    std::vector<std::uint8_t> vTopFirst;
};

// Where the first pixel of the file sits in the picture.
enum class TGAOrigin
{
    BottomLeft,
    TopLeft,
    BottomRight,
    TopRight
};
enum class TGAEncoding
{
    Raw,
    RunLength
};

// A complete TGA file (true colour for 3 and 4 channels, grey for 1).
std::vector<std::uint8_t> MakeTGA(const Picture& picture, TGAOrigin origin, TGAEncoding encoding);

// The 18-byte header alone, claiming any size.
std::vector<std::uint8_t> MakeTGAHeader(int iImageType, int iWidth, int iHeight, int iPixelBits);

// A fresh directory under /tmp for the calling test.
std::string MakeTempDir();
std::string WriteFile(const std::string& path, const std::vector<std::uint8_t>& vBytes);

} // namespace QORV::Test
