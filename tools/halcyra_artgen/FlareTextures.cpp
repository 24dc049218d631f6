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
    const float fCore = SmoothStep(0.13f, 0.10f, r);
    const float fGlow = 0.75f * std::exp(-r / 0.09f) + 0.35f * std::exp(-r / 0.28f);
    // Faint diffraction rays: six long spikes and a finer irregular fan.
    const float fSpikes = std::pow(std::fabs(std::cos(3.0f * fAngle)), 60.0f) * std::exp(-r / 0.35f) * 0.5f;
    const float fFan = std::pow(0.5f + 0.5f * TiledNoise(fAngle / 6.2831853f * 48.0f, 0.5f, 48, 900u), 3.0f) *
                       std::exp(-r / 0.22f) * 0.35f;
    const glm::vec3 v3Warm(1.0f, 0.86f, 0.62f);
    const glm::vec3 v3Color = glm::vec3(1.0f) * fCore + v3Warm * (fGlow + fSpikes + fFan);
    return v3Color * EdgeFade(r);
}

glm::vec3 Ring(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    // Slightly different radii per channel, as a lens disperses colour.
    auto Band = [&](float fRadius) {
        return 0.9f * std::exp(-std::pow((r - fRadius) / 0.045f, 2.0f)) +
               0.12f * SmoothStep(fRadius, fRadius - 0.4f, r);
    };
    return glm::vec3(Band(0.735f), Band(0.72f), Band(0.705f)) * EdgeFade(r);
}

glm::vec3 SoftDisc(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    const float fDisc = SmoothStep(0.78f, 0.45f, r) * (0.75f + 0.25f * SmoothStep(0.2f, 0.7f, r));
    return glm::vec3(fDisc) * EdgeFade(r);
}

glm::vec3 Hexagon(float x, float y)
{
    // Distance to a hexagon with flat top and bottom: the largest projection on its three edge normals.
    const float fProjection = std::max(
        std::fabs(y), std::max(std::fabs(0.8660254f * x + 0.5f * y), std::fabs(0.8660254f * x - 0.5f * y)));
    const float fApothem = 0.7f;
    const float fInside = SmoothStep(fApothem + 0.02f, fApothem - 0.02f, fProjection);
    const float fRim = std::exp(-std::pow((fProjection - fApothem + 0.03f) / 0.03f, 2.0f));
    const float fFill = 0.45f + 0.2f * (fProjection / fApothem);
    const float r = std::sqrt(x * x + y * y);
    return glm::vec3(fInside * fFill + 0.45f * fRim * fInside) * EdgeFade(r);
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
