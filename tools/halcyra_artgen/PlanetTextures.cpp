// The earth and the moon as equirectangular colour maps. Every texel is computed
// from its direction on the globe, so the seam column and the poles are clean.
#include "ArtImage.h"
#include "ArtJobs.h"
#include "GlobeLayout.h"
#include "ListedFiles.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace artgen
{

namespace
{

glm::vec3 Warp(const glm::vec3& d, float fFrequency, float fAmount, std::uint32_t seed)
{
    return d + fAmount * glm::vec3(Fbm(d * fFrequency, 4, 0.5f, seed), Fbm(d * fFrequency, 4, 0.5f, seed + 1),
                                   Fbm(d * fFrequency, 4, 0.5f, seed + 2));
}

// Height above sea level in about [-1, 1]; positive is land.
float EarthElevation(const glm::vec3& d)
{
    const glm::vec3 p = Warp(d, 1.5f, 0.35f, 300u);
    return Fbm(p * 1.7f, 8, 0.52f, 310u) * 1.6f + 0.06f;
}

glm::vec3 EarthColor(const glm::vec3& d)
{
    const float fLatitude = std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 57.2957795f;
    const float fAbsLat = std::fabs(fLatitude);
    const float e = EarthElevation(d);

    // Sea and land are both computed and blended over a few texels, so coastlines
    // stay smooth when the map is magnified near the camera.
    const float fShelf = SmoothStep(0.0f, 0.07f, -e);
    const float fDepth = SmoothStep(0.05f, 0.6f, -e);
    glm::vec3 v3Sea = glm::mix(glm::vec3(0.08f, 0.32f, 0.42f), glm::vec3(0.03f, 0.12f, 0.30f), fShelf);
    v3Sea = glm::mix(v3Sea, glm::vec3(0.02f, 0.07f, 0.21f), fDepth);

    const float fMoisture = Fbm(d * 3.1f, 6, 0.55f, 320u) + 0.25f * std::cos(fLatitude * 0.1f);
    const float fDry = SmoothStep(0.15f, -0.2f, fMoisture) * std::exp(-std::pow((fAbsLat - 24.0f) / 11.0f, 2.0f));
    const glm::vec3 v3Forest(0.09f, 0.21f, 0.07f), v3Grass(0.28f, 0.38f, 0.15f);
    const glm::vec3 v3Desert(0.70f, 0.58f, 0.38f), v3Rock(0.42f, 0.37f, 0.31f);
    glm::vec3 v3Land = glm::mix(v3Forest, v3Grass, SmoothStep(-0.1f, 0.3f, fMoisture * -1.0f + 0.1f));
    v3Land = glm::mix(v3Land, v3Desert, fDry);
    v3Land = glm::mix(v3Land, v3Rock, SmoothStep(0.25f, 0.6f, e));
    v3Land *= 0.85f + 0.3f * Fbm(d * 40.0f, 4, 0.5f, 330u);
    const float fSnow = SmoothStep(0.55f, 0.75f, e + fAbsLat / 120.0f);
    v3Land = glm::mix(v3Land, glm::vec3(0.88f, 0.9f, 0.93f), fSnow);
    // Lighter sand along the shore.
    v3Land = glm::mix(glm::vec3(0.55f, 0.52f, 0.42f), v3Land, SmoothStep(0.0f, 0.04f, e));
    glm::vec3 v3Surface = glm::mix(v3Sea, v3Land, SmoothStep(-0.012f, 0.012f, e));
    const float fIce = SmoothStep(68.0f, 74.0f, fAbsLat + 6.0f * Fbm(d * 8.0f, 4, 0.5f, 340u));
    v3Surface = glm::mix(v3Surface, glm::vec3(0.90f, 0.93f, 0.97f), fIce);

    // Clouds: swirled fractal cover, thicker in the storm belts and near the equator.
    const glm::vec3 q = Warp(d, 2.5f, 0.45f, 350u);
    const float fBelts = 0.10f * std::exp(-std::pow((fAbsLat - 52.0f) / 10.0f, 2.0f)) +
                         0.08f * std::exp(-std::pow(fLatitude / 7.0f, 2.0f)) -
                         0.12f * std::exp(-std::pow((fAbsLat - 25.0f) / 10.0f, 2.0f));
    // Stretched east-west, as the winds draw clouds out along the latitudes.
    const glm::vec3 v3Stretched(q.x * 2.2f, q.y * 5.0f, q.z * 2.2f);
    const float fCloud = Fbm(v3Stretched, 7, 0.58f, 360u) + fBelts;
    const float fCover = SmoothStep(0.12f, 0.42f, fCloud);
    const float fWisps = SmoothStep(-0.1f, 0.5f, Fbm(v3Stretched * 4.0f, 4, 0.5f, 370u) + 0.1f);
    const float fAlpha = std::min(0.9f, fCover * (0.55f + 0.45f * fWisps));
    return glm::mix(v3Surface, glm::vec3(0.96f, 0.97f, 0.98f), fAlpha);
}

bool WriteEarth(const std::string& root)
{
    const int w = 2048, h = 1024;
    Image image(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, EarthColor(GlobeDirection((x + 0.5f) / w, (y + 0.5f) / h)));
    return image.WriteTga(ListedPath(root, QORV::DataFile::Texture, "earth"));
}

struct Crater
{
    glm::vec3 v3Centre;
    float fRadius; // radians
    float fDepth;
    bool bRays;
};

bool WriteMoon(const std::string& root)
{
    const int w = 1024, h = 512;
    Random random(0x300Du);
    std::vector<Crater> vCraters;
    for (int i = 0; i < 1600; ++i)
    {
        Crater c;
        c.v3Centre = random.UnitVector();
        c.fRadius = 0.008f + 0.12f * std::pow(random.Uniform(), 7.0f);
        c.fDepth = random.Uniform(0.25f, 0.5f);
        c.bRays = random.Uniform() < 0.012f;
        vCraters.push_back(c);
    }

    // Height and albedo on the grid, then a gentle relief shading baked in, as the moon is drawn unlit.
    std::vector<float> vHeight(static_cast<size_t>(w) * h);
    std::vector<float> vAlbedo(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const glm::vec3 d = GlobeDirection((x + 0.5f) / w, (y + 0.5f) / h);
            const float fMaria = SmoothStep(0.0f, -0.1f, Fbm(d * 1.8f + glm::vec3(4.0f), 6, 0.5f, 500u));
            float fAlbedo = 0.62f - 0.27f * fMaria + 0.06f * Fbm(d * 20.0f, 5, 0.55f, 510u);
            float fHeight = 0.3f * Fbm(d * 6.0f, 6, 0.5f, 520u);
            for (const Crater& c : vCraters)
            {
                const float fCos = glm::dot(d, c.v3Centre);
                const float fReach = c.bRays ? 6.0f : 1.6f;
                if (fCos < std::cos(std::min(3.0f, fReach * c.fRadius)))
                    continue;
                const float r = std::acos(std::min(1.0f, fCos)) / c.fRadius;
                // Bowl inside, raised rim, fading ejecta outside.
                if (r < 1.0f)
                    fHeight += c.fDepth * c.fRadius * 4.0f * (r * r - 0.8f);
                else
                    fHeight += c.fDepth * c.fRadius * 4.0f * 0.2f * std::exp(-(r - 1.0f) * 5.0f);
                fAlbedo += 0.05f * std::exp(-std::pow((r - 1.0f) / 0.12f, 2.0f));
                if (c.bRays && r > 1.0f)
                {
                    const glm::vec3 v3Side = glm::normalize(
                        glm::cross(c.v3Centre, d - c.v3Centre * fCos + glm::vec3(1e-6f)));
                    const float fRay = std::pow(std::max(0.0f, GradientNoise(v3Side * 9.0f, 530u) + 0.2f), 2.0f);
                    fAlbedo += 0.35f * fRay * std::exp(-(r - 1.0f) / 2.0f);
                }
            }
            vHeight[y * w + x] = fHeight;
            vAlbedo[y * w + x] = fAlbedo;
        }
    }
    Image image(w, h, 3);
    for (int y = 0; y < h; ++y)
    {
        const float fLatitude = 3.14159265f * ((y + 0.5f) / h - 0.5f);
        // Near the poles the east difference spans more texels, so it still covers a similar distance.
        const int iSpan = std::min(w / 8, static_cast<int>(1.0f / std::max(0.01f, std::cos(fLatitude))));
        const float fEastStep = std::cos(fLatitude) * 6.2831853f * iSpan / w;
        const float fNorthStep = 3.14159265f / h;
        for (int x = 0; x < w; ++x)
        {
            const float fEast = (vHeight[y * w + (x + iSpan) % w] - vHeight[y * w + (x + w - iSpan) % w]) /
                                (2.0f * fEastStep);
            const float fNorth = (vHeight[std::min(h - 1, y + 1) * w + x] - vHeight[std::max(0, y - 1) * w + x]) /
                                 (2.0f * fNorthStep);
            // The baked light is fixed in latitude and longitude, which means nothing at a
            // pole, so the relief fades out towards the poles.
            const float fPolar = std::cos(fLatitude) * std::cos(fLatitude);
            const float fShade = std::clamp(1.0f - 0.22f * fPolar * (0.8f * fEast + 0.6f * fNorth), 0.7f, 1.25f);
            const float fGrey = std::clamp(vAlbedo[y * w + x], 0.0f, 1.0f) * fShade;
            image.SetRGB(x, y, glm::vec3(fGrey * 1.0f, fGrey * 0.98f, fGrey * 0.95f));
        }
    }
    return image.WriteTga(ListedPath(root, QORV::DataFile::Texture, "moon"));
}

} // namespace

void AddPlanetJobs(std::vector<Job>& vJobs)
{
    vJobs.push_back(Job{"earth texture", WriteEarth});
    vJobs.push_back(Job{"moon texture", WriteMoon});
}

} // namespace artgen
