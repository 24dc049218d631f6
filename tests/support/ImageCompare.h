// Pixels read back from GL, saved as PNG for a person to look at, and compared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QORV::Test
{

struct Image
{
    int iWidth = 0;
    int iHeight = 0;
    std::vector<std::uint8_t> vRGBA; // bottom row first, as GL reads it

    const std::uint8_t* At(int iX, int iY) const { return &vRGBA[(static_cast<size_t>(iY) * iWidth + iX) * 4]; }
    float Luminance(int iX, int iY) const;
    // Mean luminance over a rectangle, in 0..255.
    float MeanLuminance(int iX, int iY, int iW, int iH) const;
};

// Reads the bound read frame buffer's colour attachment 0 (or the back buffer).
Image ReadPixels(int iX, int iY, int iWidth, int iHeight);

// Writes the image top row first into HALCYRA_TEST_OUTPUT_DIR/<name>.png; returns the path.
std::string SavePNG(const Image& image, const std::string& name);
bool LoadPNG(const std::string& path, Image& image);

// Peak signal-to-noise ratio over RGB, in dB; infinity for identical images.
double PSNR(const Image& a, const Image& b);

} // namespace QORV::Test
