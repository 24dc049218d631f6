#include "Icon.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen
{

namespace
{

constexpr int kSize = 256;

float Clamp01(float f)
{
    return std::min(1.0f, std::max(0.0f, f));
}

// Coverage of a pixel by a shape whose signed distance is d (negative inside): a
// one-pixel ramp keeps the edges smooth without supersampling.
float Coverage(float fDistance)
{
    return Clamp01(0.5f - fDistance);
}

// A hash of the pixel, for the stars: fixed, so the icon never changes.
float Hash(int iX, int iY)
{
    std::uint32_t n = static_cast<std::uint32_t>(iX) * 374761393u + static_cast<std::uint32_t>(iY) * 668265263u;
    n = (n ^ (n >> 13)) * 1274126177u;
    return static_cast<float>((n ^ (n >> 16)) & 0xFFFFu) / 65535.0f;
}

} // namespace

bool WriteIcon(const std::string& pngPath)
{
    std::vector<unsigned char> vPixels(static_cast<size_t>(kSize) * kSize * 4);
    const float fCorner = 40.0f;
    const float fPlanetX = 150.0f, fPlanetY = 158.0f, fPlanetRadius = 92.0f;
    const float fSunX = 62.0f, fSunY = 60.0f;
    // The light comes from the sun's side (up and to the left).
    const float fLightX = -0.62f, fLightY = -0.62f, fLightZ = 0.48f;
    for (int iY = 0; iY < kSize; ++iY)
        for (int iX = 0; iX < kSize; ++iX)
        {
            const float fX = static_cast<float>(iX) + 0.5f;
            const float fY = static_cast<float>(iY) + 0.5f;
            // Rounded square: distance to the inner square, minus the corner radius.
            const float fQX = std::max(std::abs(fX - 128.0f) - (128.0f - fCorner), 0.0f);
            const float fQY = std::max(std::abs(fY - 128.0f) - (128.0f - fCorner), 0.0f);
            const float fAlpha = Coverage(std::sqrt(fQX * fQX + fQY * fQY) - fCorner + 1.0f);

            // Space, with a few stars.
            float fR = 0.02f, fG = 0.025f, fB = 0.06f;
            const float fStar = Hash(iX, iY);
            if (fStar > 0.996f)
                fR = fG = fB = 0.5f + 50.0f * (fStar - 0.996f) * 2.0f;

            // The planet: ocean blue with lighter bands of cloud, lit from the sun's side.
            const float fDX = (fX - fPlanetX) / fPlanetRadius;
            const float fDY = (fY - fPlanetY) / fPlanetRadius;
            const float fRadius2 = fDX * fDX + fDY * fDY;
            const float fPlanet = Coverage((std::sqrt(fRadius2) - 1.0f) * fPlanetRadius);
            if (fPlanet > 0.0f)
            {
                const float fZ = std::sqrt(std::max(0.0f, 1.0f - fRadius2));
                const float fLight = Clamp01(fDX * fLightX + fDY * fLightY + fZ * fLightZ);
                // Continents and clouds from a few crossed waves over the sphere's surface.
                const float fU = fDX / (fZ + 0.6f);
                const float fV = fDY / (fZ + 0.6f);
                const float fLand = std::sin(fU * 5.1f + 1.3f) * std::sin(fV * 4.3f - 0.7f) +
                                    0.5f * std::sin(fU * 11.0f - fV * 7.0f + 2.0f);
                const float fLandCover = Clamp01((fLand - 0.35f) * 4.0f);
                const float fCloud = std::sin(fV * 13.0f + std::sin(fU * 9.0f) * 1.8f) *
                                     std::sin(fU * 6.0f + fV * 3.0f + 0.4f);
                const float fCloudCover = 0.85f * Clamp01((fCloud - 0.45f) * 3.0f);
                const float fSurfaceR = (0.05f + 0.25f * fLandCover) * (1.0f - fCloudCover) + 0.9f * fCloudCover;
                const float fSurfaceG = (0.2f + 0.22f * fLandCover) * (1.0f - fCloudCover) + 0.92f * fCloudCover;
                const float fSurfaceB = (0.5f - 0.35f * fLandCover) * (1.0f - fCloudCover) + 0.95f * fCloudCover;
                // A thin atmosphere brightens the lit rim.
                const float fRim = std::pow(1.0f - fZ, 3.0f) * fLight;
                const float fShade = 0.04f + 1.1f * fLight;
                fR = fR * (1.0f - fPlanet) + fPlanet * Clamp01(fSurfaceR * fShade + 0.3f * fRim);
                fG = fG * (1.0f - fPlanet) + fPlanet * Clamp01(fSurfaceG * fShade + 0.5f * fRim);
                fB = fB * (1.0f - fPlanet) + fPlanet * Clamp01(fSurfaceB * fShade + 0.9f * fRim);
            }

            // The sun's glare over everything: a hot core, a wide glow and four rays.
            const float fSX = fX - fSunX;
            const float fSY = fY - fSunY;
            const float fSunDistance = std::sqrt(fSX * fSX + fSY * fSY);
            const float fRays = std::exp(-std::abs(fSX) * 0.35f) + std::exp(-std::abs(fSY) * 0.35f);
            const float fGlare = std::exp(-fSunDistance / 10.0f) + 0.35f * std::exp(-fSunDistance / 38.0f) +
                                 0.25f * fRays * std::exp(-fSunDistance / 70.0f);
            fR = Clamp01(fR + fGlare);
            fG = Clamp01(fG + 0.92f * fGlare);
            fB = Clamp01(fB + 0.75f * fGlare);

            unsigned char* pPixel = &vPixels[(static_cast<size_t>(iY) * kSize + iX) * 4];
            pPixel[0] = static_cast<unsigned char>(std::lround(fR * 255.0f));
            pPixel[1] = static_cast<unsigned char>(std::lround(fG * 255.0f));
            pPixel[2] = static_cast<unsigned char>(std::lround(fB * 255.0f));
            pPixel[3] = static_cast<unsigned char>(std::lround(fAlpha * 255.0f));
        }
    return stbi_write_png(pngPath.c_str(), kSize, kSize, 4, vPixels.data(), kSize * 4) != 0;
}

} // namespace artgen
