/*
 * Reads pixels from GL, carries them through PNG files and measures them. An Image holds tightly
 * packed RGBA bytes, bottom row first, and the load and save functions flip the rows so that files
 * stay top row first. Both set stb's global flip flag and clear it straight after, so later users
 * of stb find it off.
 */
#include "ImageCompare.h"

#include <GL/glew.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <limits>

namespace QORV::Test
{

float Image::Luminance(int iX, int iY) const
{
    const std::uint8_t* p = At(iX, iY);
    // The weights are Rec. 709's and add up to 1, so white gives 255 and full green about 182.
    return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
}

float Image::MeanLuminance(int iX, int iY, int iW, int iH) const
{
    double dSum = 0.0;
    for (int y = iY; y < iY + iH; ++y)
        for (int x = iX; x < iX + iW; ++x)
            dSum += Luminance(x, y);
    return static_cast<float>(dSum / (static_cast<double>(iW) * iH));
}

Image ReadPixels(int iX, int iY, int iWidth, int iHeight)
{
    Image image;
    image.iWidth = iWidth;
    image.iHeight = iHeight;
    image.vRGBA.resize(static_cast<size_t>(iWidth) * iHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(iX, iY, iWidth, iHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.vRGBA.data());
    return image;
}

std::string SavePNG(const Image& image, const std::string& name)
{
    const std::string path = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/" + name + ".png";
    stbi_flip_vertically_on_write(1);
    stbi_write_png(path.c_str(), image.iWidth, image.iHeight, 4, image.vRGBA.data(), image.iWidth * 4);
    stbi_flip_vertically_on_write(0);
    return path;
}

bool LoadPNG(const std::string& path, Image& image)
{
    int iChannels = 0;
    stbi_set_flip_vertically_on_load(1);
    stbi_uc* pData = stbi_load(path.c_str(), &image.iWidth, &image.iHeight, &iChannels, 4);
    stbi_set_flip_vertically_on_load(0);
    if (pData == nullptr)
        return false;
    image.vRGBA.assign(pData, pData + static_cast<size_t>(image.iWidth) * image.iHeight * 4);
    stbi_image_free(pData);
    return true;
}

double PSNR(const Image& a, const Image& b)
{
    // Pictures of unequal size score 0 dB, the same as all black against all white.
    if (a.iWidth != b.iWidth || a.iHeight != b.iHeight)
        return 0.0;
    double dSquares = 0.0;
    size_t nCount = 0;
    for (size_t i = 0; i < a.vRGBA.size(); i += 4)
        for (size_t c = 0; c < 3; ++c, ++nCount)
        {
            const double dDiff = static_cast<double>(a.vRGBA[i + c]) - b.vRGBA[i + c];
            dSquares += dDiff * dDiff;
        }
    if (dSquares == 0.0)
        return std::numeric_limits<double>::infinity();
    const double dMSE = dSquares / static_cast<double>(nCount);
    // Each channel off by 1 gives a mean square of 1 and about 48.1 dB; 30 dB is a mean square of
    // about 65.
    return 10.0 * std::log10(255.0 * 255.0 / dMSE);
}

} // namespace QORV::Test
