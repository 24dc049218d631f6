// The sun and the three lens-flare sprites. They are added onto the picture, so
// black is transparent: every image falls smoothly to black before its border.
#include "ArtImage.h"
#include "ArtJobs.h"
#include "ListedFiles.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace artgen
{

namespace
{

constexpr int kSize = 512;

// Renders f(x, y) over [-1, 1]² with 4x4 supersampling.
bool WriteSprite(const std::string& path, const std::function<glm::vec3(float, float)>& f)
{
    Image image(kSize, kSize, 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            glm::vec3 v3Sum(0.0f);
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    v3Sum += f(((x + (sx + 0.5f) / 4.0f) / kSize) * 2.0f - 1.0f,
                               ((y + (sy + 0.5f) / 4.0f) / kSize) * 2.0f - 1.0f);
            image.SetRGB(x, y, v3Sum / 16.0f);
        }
    return image.WriteTga(path);
}

float EdgeFade(float r)
{
    return SmoothStep(1.0f, 0.82f, r);
}

glm::vec3 Sun(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    const float fAngle = std::atan2(y, x);
    const float fTurn = fAngle / 6.2831853f;
    // A small white-hot core whose edge melts into the corona rather than a flat disc.
    const float fCore = SmoothStep(0.075f, 0.035f, r);
    const float fCorona = 0.85f * std::exp(-r / 0.05f) + 0.40f * std::exp(-r / 0.15f) + 0.14f * std::exp(-r / 0.42f);
    // Rays: six long thin diffraction spikes, then a fan of finer rays whose
    // brightness and length wander with the angle (noise that tiles around the circle).
    const float fSpikes = std::pow(std::fabs(std::cos(3.0f * fAngle)), 400.0f) * 0.55f * std::exp(-r / 0.45f);
    const float fFanLength = 0.16f + 0.14f * (0.5f + 0.5f * TiledNoise(fTurn * 24.0f, 3.5f, 24, 901u));
    const float fFan = std::pow(0.5f + 0.5f * TiledNoise(fTurn * 96.0f, 0.5f, 96, 900u), 4.0f) * 0.5f *
                       std::exp(-r / fFanLength) * SmoothStep(0.02f, 0.08f, r);
    const glm::vec3 v3Hot(1.0f, 0.97f, 0.92f);
    const glm::vec3 v3Warm(1.0f, 0.80f, 0.55f);
    const glm::vec3 v3Color = v3Hot * fCore + v3Warm * fCorona + glm::vec3(1.0f, 0.90f, 0.75f) * (fSpikes + fFan);
    return v3Color * EdgeFade(r);
}

// A lens ghost lit mostly at its rim: fEdge is the distance-like measure of the
// shape (radius for a disc, the largest edge projection for a polygon), one edge
// position per colour channel as a lens disperses colour, red outermost.
glm::vec3 Ghost(float fEdge, const glm::vec3& v3EdgeAt, float fRimWidth, float fFillLow, float fFillHigh)
{
    glm::vec3 v3Out;
    for (int c = 0; c < 3; ++c)
    {
        const float fAt = v3EdgeAt[c];
        const float fInside = SmoothStep(fAt + 0.03f, fAt - 0.03f, fEdge);
        // A thin interior that brightens towards the rim, never a flat plate.
        const float fFill = fFillLow + (fFillHigh - fFillLow) * std::pow(std::min(fEdge / fAt, 1.0f), 3.0f);
        const float fRim = 0.78f * std::exp(-std::pow((fEdge - fAt + 0.015f) / fRimWidth, 2.0f));
        // A faint halo outside the rim, falling off gently.
        const float fHalo = 0.10f * std::exp(-std::max(fEdge - fAt, 0.0f) / 0.06f) * (1.0f - fInside);
        v3Out[c] = fInside * fFill + fRim + fHalo;
    }
    return v3Out;
}

glm::vec3 Ring(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    return Ghost(r, glm::vec3(0.74f, 0.72f, 0.70f), 0.035f, 0.03f, 0.12f) * EdgeFade(r);
}

glm::vec3 SoftDisc(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    return Ghost(r, glm::vec3(0.62f, 0.60f, 0.58f), 0.06f, 0.30f, 0.50f) * EdgeFade(r);
}

glm::vec3 Hexagon(float x, float y)
{
    // Distance to a hexagon with flat top and bottom: the largest projection on its three edge normals.
    const float fProjection = std::max(
        std::fabs(y), std::max(std::fabs(0.8660254f * x + 0.5f * y), std::fabs(0.8660254f * x - 0.5f * y)));
    const float r = std::sqrt(x * x + y * y);
    return Ghost(fProjection, glm::vec3(0.70f, 0.68f, 0.66f), 0.04f, 0.10f, 0.28f) * EdgeFade(r);
}

} // namespace

void AddFlareJobs(std::vector<Job>& vJobs)
{
    vJobs.push_back(Job{"sun", [](const std::string& root) {
                            return WriteSprite(ListedPath(root, QORV::DataFile::Texture, "sun"), Sun);
                        }});
    vJobs.push_back(Job{"lens flares", [](const std::string& root) {
                            return WriteSprite(ListedPath(root, QORV::DataFile::Texture, "lensflare1"), Ring) &&
                                   WriteSprite(ListedPath(root, QORV::DataFile::Texture, "lensflare2"), SoftDisc) &&
                                   WriteSprite(ListedPath(root, QORV::DataFile::Texture, "lensflare3"), Hexagon);
                        }});
}

} // namespace artgen
