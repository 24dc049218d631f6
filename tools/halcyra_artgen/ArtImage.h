// Float images with a lower-left origin (row 0 is the bottom row, as the program
// uploads textures) and an uncompressed TGA writer flagged bottom-left, so any
// loader that honours the flag sees the picture upright.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace artgen
{

class Image
{
public:
    Image(int iWidth, int iHeight, int iChannels);

    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    int Channels() const { return m_iChannels; }

    float& At(int iX, int iY, int iChannel) { return m_vData[Index(iX, iY) + iChannel]; }
    float At(int iX, int iY, int iChannel) const { return m_vData[Index(iX, iY) + iChannel]; }

    glm::vec3 GetRGB(int iX, int iY) const;
    void SetRGB(int iX, int iY, const glm::vec3& v3Color);
    // Coordinates wrap around, for tiling textures.
    float GetWrapped(int iX, int iY, int iChannel) const;

    // Values are clamped to [0, 1] and rounded to 8 bits; returns false on an I/O error.
    bool WriteTga(const std::string& path) const;

private:
    size_t Index(int iX, int iY) const { return (static_cast<size_t>(iY) * m_iWidth + iX) * m_iChannels; }

    int m_iWidth;
    int m_iHeight;
    int m_iChannels;
    std::vector<float> m_vData;
};

// Writes pixels already in TGA order (rows bottom-up; blue, green, red per texel)
// as an uncompressed true-colour TGA; for images too large to keep as floats.
bool WriteBgrTga(const std::string& path, int iWidth, int iHeight, const std::vector<std::uint8_t>& vBgr);

// Tangent-space normal map (x along +u, y along +v, z out of the surface) of a
// height map that tiles; fStrength is the height change, in texels, of a full 0..1 step.
Image NormalMapFromHeight(const Image& height, float fStrength);

} // namespace artgen
