// The star sky, computed per texel from its direction so the six faces meet
// without seams: a faint galactic band with dust lanes, two nebulae and stars of
// varied brightness and colour, splatted with an angular point-spread function.
#include "ArtImage.h"
#include "ArtJobs.h"
#include "ListedFiles.h"
#include "Noise.h"
#include "SkyLayout.h"

#include <algorithm>
#include <cmath>

namespace artgen
{

namespace
{

struct Star
{
    glm::vec3 v3Direction;
    glm::vec3 v3Color; // colour times flux
    float fFlux;       // see StarFlux
};

const glm::vec3 kBandNormal = glm::normalize(glm::vec3(0.55f, 0.80f, 0.22f));
const glm::vec3 kCoreDirection = glm::normalize(glm::vec3(-0.62f, 0.28f, -0.72f));

float BandLatitude(const glm::vec3& d)
{
    return glm::dot(d, kBandNormal);
}

// How much of the light behind a direction the dust lanes let through.
float DustTransmission(const glm::vec3& d)
{
    const float fLat = BandLatitude(d);
    const float fNear = std::exp(-(fLat * fLat) / (2.0f * 0.07f * 0.07f));
    const float fLanes = Fbm(d * 6.0f, 5, 0.55f, 71u);
    const float fDust = SmoothStep(-0.05f, 0.35f, fLanes) * fNear;
    return 1.0f - 0.8f * fDust;
}

// Everything but the stars: the faint glow of the galaxy's band, brighter and
// warmer towards its core and cut by dust, and two faint nebulae; black elsewhere.
glm::vec3 DiffuseSky(const glm::vec3& d)
{
    glm::vec3 v3Color(0.0f);

    const float fLat = BandLatitude(d);
    const float fCore = std::max(0.0f, glm::dot(d, kCoreDirection));
    const float fWidth = 0.11f + 0.08f * std::pow(fCore, 4.0f);
    const float fBand = std::exp(-(fLat * fLat) / (2.0f * fWidth * fWidth));
    // Star clouds: the glow is patchy along the band.
    const float fClouds = std::max(0.0f, 0.5f + 0.7f * Fbm(d * 5.0f + glm::vec3(3.0f), 6, 0.6f, 11u));
    const float fGlow = fBand * fClouds * (0.04f + 0.07f * std::pow(fCore, 6.0f));
    const glm::vec3 v3BandTint = glm::mix(glm::vec3(0.80f, 0.86f, 1.0f), glm::vec3(1.0f, 0.93f, 0.82f),
                                          std::pow(fCore, 3.0f));
    v3Color += v3BandTint * fGlow * DustTransmission(d);

    // A reddish emission nebula and a blue-green one, each a warped cloud of wisps.
    struct Nebula
    {
        glm::vec3 v3Centre;
        float fSize;
        glm::vec3 v3Tint;
        std::uint32_t seed;
    };
    static const Nebula kNebulae[2] = {
        {glm::normalize(glm::vec3(0.45f, 0.25f, -0.85f)), 0.22f, glm::vec3(0.20f, 0.04f, 0.07f), 23u},
        {glm::normalize(glm::vec3(-0.3f, 0.55f, 0.78f)), 0.2f, glm::vec3(0.03f, 0.09f, 0.13f), 41u},
    };
    for (const Nebula& n : kNebulae)
    {
        const float fDist = glm::length(d - n.v3Centre);
        if (fDist > 2.5f * n.fSize)
            continue;
        const glm::vec3 v3Warp(Fbm(d * 3.0f, 4, 0.5f, n.seed), Fbm(d * 3.0f, 4, 0.5f, n.seed + 1),
                               Fbm(d * 3.0f, 4, 0.5f, n.seed + 2));
        const float fShape = std::exp(-std::pow(glm::length(d + 0.25f * v3Warp - n.v3Centre) / n.fSize, 2.0f));
        const float fDetail = std::max(0.0f, Fbm(d * 9.0f + v3Warp * 2.0f, 6, 0.62f, n.seed + 3) - 0.05f);
        v3Color += n.v3Tint * fShape * fDetail;
    }
    return v3Color;
}

// Star brightness: a point at a texel's centre of this flux reaches this value there.
// Magnitude 8 lands as about a tenth of white, split over the four texels round it.
float StarFlux(float fMagnitude)
{
    return 0.12f * std::pow(10.0f, -0.4f * (fMagnitude - 8.0f));
}

// Picks a magnitude from fLow to fHigh with counts growing 2.5 times per magnitude,
// as the sky's do.
float StarMagnitude(float fU, float fLow, float fHigh)
{
    const float a = std::pow(10.0f, 0.4f * fLow), b = std::pow(10.0f, 0.4f * fHigh);
    return 2.5f * std::log10(a + fU * (b - a));
}

std::vector<Star> MakeStars()
{
    static const glm::vec3 kPalette[6] = {{0.72f, 0.82f, 1.00f}, {0.86f, 0.91f, 1.00f}, {1.00f, 1.00f, 1.00f},
                                          {1.00f, 0.94f, 0.84f}, {1.00f, 0.84f, 0.66f}, {1.00f, 0.68f, 0.52f}};
    static const float kPaletteWeights[6] = {0.10f, 0.22f, 0.30f, 0.20f, 0.12f, 0.06f};

    Random random(0x5EEDu);
    std::vector<Star> vStars;
    // The stars a dark sky shows to about magnitude 8.5, then many fainter ones in
    // the band, where they grain its glow.
    const int kCount = 26000, kBandCount = 50000;
    while (static_cast<int>(vStars.size()) < kCount + kBandCount)
    {
        const bool bBand = static_cast<int>(vStars.size()) >= kCount;
        Star star;
        star.v3Direction = random.UnitVector();
        // The band holds more stars: keep directions far from it with a lower probability.
        const float fLat = BandLatitude(star.v3Direction);
        const float fKeep = bBand ? std::exp(-(fLat * fLat) / (2.0f * 0.1f * 0.1f))
                                  : 0.45f + 0.55f * std::exp(-(fLat * fLat) / (2.0f * 0.2f * 0.2f));
        const float fPick = random.Uniform();
        const float fU = random.Uniform();
        const float fColorPick = random.Uniform();
        if (fPick > fKeep)
            continue;
        const float fMagnitude = bBand ? StarMagnitude(fU, 8.5f, 10.0f) : StarMagnitude(fU, -1.2f, 8.5f);
        const float fFlux = StarFlux(fMagnitude) * DustTransmission(star.v3Direction);
        int iColor = 0;
        float fAccumulated = kPaletteWeights[0];
        while (iColor < 5 && fColorPick > fAccumulated)
            fAccumulated += kPaletteWeights[++iColor];
        star.v3Color = kPalette[iColor] * fFlux;
        star.fFlux = fFlux;
        vStars.push_back(star);
    }
    return vStars;
}

const std::vector<Star>& Stars()
{
    static const std::vector<Star> vStars = MakeStars();
    return vStars;
}

glm::vec3 TexelDirection(const SkyFace& face, float s, float t)
{
    return glm::normalize(face.v3Normal + s * face.v3Right + t * face.v3Up);
}

bool WriteSkyFace(const SkyFace& face, const std::string& root)
{
    const int n = kSkyFaceSize;
    Image image(n, n, 3);

    // The smooth layers on a coarser grid with the same edge-aligned layout, then
    // interpolated: border texels still only see border samples.
    const int m = 257;
    std::vector<glm::vec3> vCoarse(static_cast<size_t>(m) * m);
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i)
            vCoarse[j * m + i] = DiffuseSky(TexelDirection(face, SkyFaceCoordinate(i, m), SkyFaceCoordinate(j, m)));
    for (int y = 0; y < n; ++y)
    {
        const float fy = static_cast<float>(y) * (m - 1) / (n - 1);
        const int j0 = std::min(m - 2, static_cast<int>(fy));
        const float ty = fy - j0;
        for (int x = 0; x < n; ++x)
        {
            const float fx = static_cast<float>(x) * (m - 1) / (n - 1);
            const int i0 = std::min(m - 2, static_cast<int>(fx));
            const float tx = fx - i0;
            const glm::vec3 a = glm::mix(vCoarse[j0 * m + i0], vCoarse[j0 * m + i0 + 1], tx);
            const glm::vec3 b = glm::mix(vCoarse[(j0 + 1) * m + i0], vCoarse[(j0 + 1) * m + i0 + 1], tx);
            image.SetRGB(x, y, glm::mix(a, b, ty));
        }
    }

    // Stars: a faint one lands on the four texels round its point, weighted by how
    // near it lies to each, so it is a single pixel's dot wherever it falls. Brighter
    // ones add a core as wide as its flux needs to stay below white, and a soft glow.
    const float fTexel = 2.0f / static_cast<float>(n - 1);
    for (const Star& star : Stars())
    {
        const float fDot = glm::dot(star.v3Direction, face.v3Normal);
        if (fDot < 0.5f)
            continue;
        const float s = glm::dot(star.v3Direction, face.v3Right) / fDot;
        const float t = glm::dot(star.v3Direction, face.v3Up) / fDot;
        if (std::fabs(s) > 1.02f || std::fabs(t) > 1.02f)
            continue;
        const float fCx = 0.5f * (s + 1.0f) * (n - 1);
        const float fCy = 0.5f * (t + 1.0f) * (n - 1);
        if (star.fFlux < 0.6f)
        {
            const int x0 = static_cast<int>(std::floor(fCx)), y0 = static_cast<int>(std::floor(fCy));
            const float tx = fCx - x0, ty = fCy - y0;
            const float aWeights[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
            for (int k = 0; k < 4; ++k)
            {
                const int x = x0 + (k & 1), y = y0 + (k >> 1);
                if (x >= 0 && y >= 0 && x < n && y < n)
                    image.SetRGB(x, y, image.GetRGB(x, y) + star.v3Color * aWeights[k]);
            }
            continue;
        }
        const float fCoreSigma = 0.6f * fTexel;
        const float fGlowTexels = 2.0f;
        const float fGlowSigma = fGlowTexels * fTexel;
        const float fGlow = 0.006f * star.fFlux;
        // Out to where the glow falls below one level of 255.
        const int r = std::min(
            16, 3 + static_cast<int>(fGlowTexels * std::sqrt(2.0f * std::log(std::max(1.0f, fGlow / 0.004f)))));
        for (int y = std::max(0, static_cast<int>(fCy) - r); y <= std::min(n - 1, static_cast<int>(fCy) + r); ++y)
        {
            for (int x = std::max(0, static_cast<int>(fCx) - r); x <= std::min(n - 1, static_cast<int>(fCx) + r); ++x)
            {
                const glm::vec3 d = TexelDirection(face, SkyFaceCoordinate(x, n), SkyFaceCoordinate(y, n));
                const float fAngle2 = glm::dot(d - star.v3Direction, d - star.v3Direction);
                const float fWeight = std::exp(-fAngle2 / (2.0f * fCoreSigma * fCoreSigma)) +
                                      fGlow / star.fFlux * std::exp(-fAngle2 / (2.0f * fGlowSigma * fGlowSigma));
                image.SetRGB(x, y, image.GetRGB(x, y) + star.v3Color * fWeight);
            }
        }
    }
    return image.WriteTga(ListedPath(root, QORV::DataFile::Texture, (std::string("skybox_") + face.pName).c_str()));
}

} // namespace

void AddSkyJobs(std::vector<Job>& vJobs)
{
    for (const SkyFace& face : kSkyFaces)
        vJobs.push_back(Job{std::string("sky ") + face.pName,
                            [&face](const std::string& root) { return WriteSkyFace(face, root); }});
}

} // namespace artgen
