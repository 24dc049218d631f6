// TGA type 2 (true colour) and type 3 (grey) without compression: an 18-byte
// header and rows from the bottom up, which is what the image-descriptor byte 0 says.
#include "ArtImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace artgen
{

// Pixels sit in one flat float array, row after row with each texel's channels side by side, and
// start out as zeros. GetRGB, SetRGB and GetWrapped all find their place in it through Index.
// Bytes appear only on writing: WriteTga clamps, rounds and reorders the floats, while WriteBgrTga
// puts the same kind of header before bytes its caller has already ordered. NormalMapFromHeight
// reads one image through GetWrapped and fills a new one, leaving its source unchanged.
Image::Image(int iWidth, int iHeight, int iChannels)
    : m_iWidth(iWidth),
      m_iHeight(iHeight),
      m_iChannels(iChannels),
      m_vData(static_cast<size_t>(iWidth) * iHeight * iChannels, 0.0f)
{
}

// Needs at least three channels: on a grey image the second and third values would come from
// neighbouring texels.
glm::vec3 Image::GetRGB(int iX, int iY) const
{
    const float* p = &m_vData[Index(iX, iY)];
    return glm::vec3(p[0], p[1], p[2]);
}

void Image::SetRGB(int iX, int iY, const glm::vec3& v3Color)
{
    float* p = &m_vData[Index(iX, iY)];
    p[0] = v3Color.r;
    p[1] = v3Color.g;
    p[2] = v3Color.b;
}

float Image::GetWrapped(int iX, int iY, int iChannel) const
{
    // The remainder of a negative number is negative in C++, so the width is added and the
    // remainder taken again: with a width of 512, -1 becomes 511 and 512 becomes 0.
    iX = ((iX % m_iWidth) + m_iWidth) % m_iWidth;
    iY = ((iY % m_iHeight) + m_iHeight) % m_iHeight;
    return At(iX, iY, iChannel);
}

static std::uint8_t ToByte(float f)
{
    // Clamped first, because a value past 255 would wrap round in the cast. 0.5 gives 127.5, which
    // lround takes to 128.
    const float fClamped = std::min(1.0f, std::max(0.0f, f));
    return static_cast<std::uint8_t>(std::lround(fClamped * 255.0f));
}

bool Image::WriteTga(const std::string& path) const
{
    std::uint8_t header[18] = {};
    header[2] = (m_iChannels == 1) ? 3 : 2;
    // Sizes are stored low byte first in 16 bits, so 512 becomes 0, 2; a side may be at most
    // 65535.
    header[12] = static_cast<std::uint8_t>(m_iWidth & 0xFF);
    header[13] = static_cast<std::uint8_t>(m_iWidth >> 8);
    header[14] = static_cast<std::uint8_t>(m_iHeight & 0xFF);
    header[15] = static_cast<std::uint8_t>(m_iHeight >> 8);
    header[16] = static_cast<std::uint8_t>(8 * m_iChannels);
    header[17] = (m_iChannels == 4) ? 8 : 0; // alpha bits; origin bottom-left

    std::vector<std::uint8_t> vBytes(m_vData.size());
    for (size_t i = 0; i < m_vData.size(); i += m_iChannels)
    {
        if (m_iChannels == 1)
        {
            vBytes[i] = ToByte(m_vData[i]);
            continue;
        }
        // TGA stores blue, green, red (, alpha).
        vBytes[i + 0] = ToByte(m_vData[i + 2]);
        vBytes[i + 1] = ToByte(m_vData[i + 1]);
        vBytes[i + 2] = ToByte(m_vData[i + 0]);
        if (m_iChannels == 4)
            vBytes[i + 3] = ToByte(m_vData[i + 3]);
    }

    FILE* pFile = std::fopen(path.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    bool bOk = std::fwrite(header, 1, sizeof(header), pFile) == sizeof(header);
    bOk = bOk && std::fwrite(vBytes.data(), 1, vBytes.size(), pFile) == vBytes.size();
    // fclose stands first so that the file is closed even after a failed write; buffered data may
    // only reach the disk here, so its result counts too.
    bOk = (std::fclose(pFile) == 0) && bOk;
    return bOk;
}

bool WriteBgrTga(const std::string& path, int iWidth, int iHeight, const std::vector<std::uint8_t>& vBgr)
{
    std::uint8_t header[18] = {};
    header[2] = 2;
    header[12] = static_cast<std::uint8_t>(iWidth & 0xFF);
    header[13] = static_cast<std::uint8_t>(iWidth >> 8);
    header[14] = static_cast<std::uint8_t>(iHeight & 0xFF);
    header[15] = static_cast<std::uint8_t>(iHeight >> 8);
    header[16] = 24;
    FILE* pFile = std::fopen(path.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    bool bOk = std::fwrite(header, 1, sizeof(header), pFile) == sizeof(header);
    bOk = bOk && std::fwrite(vBgr.data(), 1, vBgr.size(), pFile) == vBgr.size();
    bOk = (std::fclose(pFile) == 0) && bOk;
    return bOk;
}

Image NormalMapFromHeight(const Image& height, float fStrength)
{
    Image normals(height.Width(), height.Height(), 3);
    for (int y = 0; y < height.Height(); ++y)
    {
        for (int x = 0; x < height.Width(); ++x)
        {
            // Central differences; row y + 1 lies towards +v because row 0 is the bottom.
            const float fDx = 0.5f * (height.GetWrapped(x + 1, y, 0) - height.GetWrapped(x - 1, y, 0));
            const float fDy = 0.5f * (height.GetWrapped(x, y + 1, 0) - height.GetWrapped(x, y - 1, 0));
            // The normal leans away from rising ground, hence the minus signs, and z = 1 keeps the
            // length above zero. With fStrength 5 and fDx 0.1, (-0.5, 0, 1) normalises to about
            // (-0.447, 0, 0.894).
            const glm::vec3 v3N = glm::normalize(glm::vec3(-fStrength * fDx, -fStrength * fDy, 1.0f));
            // Moves -1..1 into 0..1, since WriteTga would clamp negatives away; flat ground
            // becomes (0.5, 0.5, 1).
            normals.SetRGB(x, y, v3N * 0.5f + 0.5f);
        }
    }
    return normals;
}

} // namespace artgen
