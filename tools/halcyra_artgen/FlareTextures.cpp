// The sun and the three lens-flare ghosts. They are added onto the picture, so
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
    // A white-hot disc, overexposed as a camera sees it, with a soft edge.
    const float fDisc = SmoothStep(0.05f, 0.03f, r);
    // The glare of the lens and its dust round it: bright close in, fading over a
    // wide radius, ending smoothly at the sprite's edge rather than at a ring.
    const float fWide = std::max(0.0f, 1.0f - r * r);
    const float fGlare = 0.9f * std::exp(-r / 0.03f) + 0.35f * std::exp(-r / 0.1f) +
                         0.2f * fWide * fWide * fWide * std::exp(-r / 0.35f);
    const glm::vec3 v3White(1.0f, 1.0f, 1.0f);
    const glm::vec3 v3Glare(1.0f, 0.96f, 0.90f);
    return glm::min(glm::vec3(1.0f), v3White * fDisc + v3Glare * fGlare) * EdgeFade(r);
}

// The lens's aperture, the one shape every ghost takes: a hexagon of six blades whose
// corners are a little rounded. Returns the distance-like measure of the shape, 1 on
// its edge.
float Aperture(float x, float y)
{
    const float fHexagon = std::max(
        std::fabs(y), std::max(std::fabs(0.8660254f * x + 0.5f * y), std::fabs(0.8660254f * x - 0.5f * y)));
    const float r = std::sqrt(x * x + y * y);
    return (0.8f * fHexagon + 0.2f * 0.93f * r) / 0.6f;
}

// A lens ghost: a soft-edged, evenly filled image of the aperture, a little brighter
// towards its rim. A lens disperses colour, so each channel's edge lies at its own
// size, red outermost: the fringe.
glm::vec3 Ghost(float x, float y, float fSoftness, float fFringe, float fFill, float fRim)
{
    const float fEdge = Aperture(x, y);
    glm::vec3 v3Out;
    for (int c = 0; c < 3; ++c)
    {
        const float fAt = 1.0f + fFringe * (1 - c);
        const float fInside = SmoothStep(fAt + fSoftness, fAt - fSoftness, fEdge);
        const float fTowardsRim = std::pow(std::min(fEdge / fAt, 1.0f), 4.0f);
        v3Out[c] = fInside * (fFill + fRim * fTowardsRim);
    }
    return v3Out * EdgeFade(std::sqrt(x * x + y * y));
}

glm::vec3 Ring(float x, float y)
{
    return Ghost(x, y, 0.12f, 0.05f, 0.16f, 0.16f);
}

glm::vec3 SoftDisc(float x, float y)
{
    return Ghost(x, y, 0.2f, 0.04f, 0.3f, 0.05f);
}

glm::vec3 Hexagon(float x, float y)
{
    return Ghost(x, y, 0.1f, 0.07f, 0.22f, 0.1f);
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
