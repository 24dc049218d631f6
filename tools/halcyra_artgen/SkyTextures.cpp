// The star sky, computed per texel from its direction so the six faces meet
// without seams: a faint galactic band with dust lanes, two nebulae and point
// stars of varied brightness and colour, in linear light, stored sRGB-encoded.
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
    glm::vec3 v3Color; // colour times flux, in linear light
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

// The faintest magnitude made, and the light of a star in linear light: the sum of
// what it adds to the texels round it. Magnitude 8 is about 25 levels of the stored
// (sRGB-encoded) 8 bits at one texel; magnitude 0 is sixteen texels' worth of white.
constexpr float kFaintestMagnitude = 8.0f;
constexpr float kBrightestMagnitude = 0.0f;

float StarFlux(float fMagnitude)
{
    return 0.01f * std::pow(10.0f, -0.4f * (fMagnitude - kFaintestMagnitude));
}

// Picks a magnitude from fLow to fHigh with counts growing 3 times per magnitude, as
// a real sky's do over the magnitudes a camera sees.
float StarMagnitude(float fU, float fLow, float fHigh)
{
    const float a = std::pow(3.0f, fLow), b = std::pow(3.0f, fHigh);
    return std::log(a + fU * (b - a)) / std::log(3.0f);
}

// sRGB's transfer function: the faces store light encoded, as a camera's picture does.
float DecodeSrgb(float f)
{
    return f <= 0.04045f ? f / 12.92f : std::pow((f + 0.055f) / 1.055f, 2.4f);
}

float EncodeSrgb(float f)
{
    f = std::clamp(f, 0.0f, 1.0f);
    return f <= 0.0031308f ? 12.92f * f : 1.055f * std::pow(f, 1.0f / 2.4f) - 0.055f;
}

glm::vec3 DecodeSrgb(const glm::vec3& v)
{
    return glm::vec3(DecodeSrgb(v.r), DecodeSrgb(v.g), DecodeSrgb(v.b));
}

std::vector<Star> MakeStars()
{
    // Star colours from blue-white to orange, as the eye sees them (decoded to light).
    static const glm::vec3 kPalette[6] = {{0.72f, 0.82f, 1.00f}, {0.86f, 0.91f, 1.00f}, {1.00f, 1.00f, 1.00f},
                                          {1.00f, 0.94f, 0.84f}, {1.00f, 0.84f, 0.66f}, {1.00f, 0.68f, 0.52f}};
    static const float kPaletteWeights[6] = {0.10f, 0.22f, 0.30f, 0.20f, 0.12f, 0.06f};

    Random random(0x5EEDu);
    std::vector<Star> vStars;
    // Stars to magnitude 8, more of them towards the band of the galaxy, where the
    // faintest grain its glow.
    const int kCount = 60000;
    while (static_cast<int>(vStars.size()) < kCount)
    {
        Star star;
        star.v3Direction = random.UnitVector();
        // The band holds more stars: keep directions far from it with a lower probability.
        const float fLat = BandLatitude(star.v3Direction);
        const float fKeep = 0.45f + 0.55f * std::exp(-(fLat * fLat) / (2.0f * 0.2f * 0.2f));
        const float fPick = random.Uniform();
        const float fU = random.Uniform();
        const float fColorPick = random.Uniform();
        if (fPick > fKeep)
            continue;
        const float fMagnitude = StarMagnitude(fU, kBrightestMagnitude, kFaintestMagnitude);
        const float fFlux = StarFlux(fMagnitude) * DustTransmission(star.v3Direction);
        int iColor = 0;
        float fAccumulated = kPaletteWeights[0];
        while (iColor < 5 && fColorPick > fAccumulated)
            fAccumulated += kPaletteWeights[++iColor];
        star.v3Color = DecodeSrgb(kPalette[iColor]) * fFlux;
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
            image.SetRGB(x, y, DecodeSrgb(glm::mix(a, b, ty)));
        }
    }

    // Stars, added in linear light: each a point whose light is shared, without loss,
    // by the texels round it. One of up to a texel's worth of white lands on the four
    // texels round its point, weighted by how near it lies to each, so it is a single
    // pixel's dot wherever it falls; a brighter one spreads over a Gaussian just wide
    // enough to peak at 0.9 (at least 0.6 texels), so that no texel passes white.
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
        // Within a few texels of a face's edge (or beyond it), the Gaussian: its weights
        // come from directions only, so the border texels the neighbouring face shares
        // get the same light on both.
        const bool bNearEdge = fCx < 6.0f || fCy < 6.0f || fCx > n - 7.0f || fCy > n - 7.0f;
        if (star.fFlux <= 1.0f && !bNearEdge)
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
        // A Gaussian in angle holding the star's light. Away from the edges its weights
        // are summed over the texels so that exactly the star's light is shared out;
        // near them, where a neighbouring face must give the texels they share the same
        // light, it is scaled by a texel's solid angle at the face's centre instead.
        const float fSigmaTexels = std::max(0.6f, std::sqrt(star.fFlux / (2.0f * 3.14159265f * 0.9f)));
        const float fSigma = fSigmaTexels * fTexel;
        // Out to three widths; towards the cube's edges and corners a texel spans down
        // to a third of the angle it spans at the face's centre.
        const int r = 1 + static_cast<int>(std::ceil((bNearEdge ? 9.0f : 3.0f) * fSigmaTexels));
        const int iCx = static_cast<int>(std::lround(fCx)), iCy = static_cast<int>(std::lround(fCy));
        auto Weight = [&](int x, int y) {
            const glm::vec3 d = TexelDirection(face, SkyFaceCoordinate(x, n), SkyFaceCoordinate(y, n));
            return std::exp(-glm::dot(d - star.v3Direction, d - star.v3Direction) / (2.0f * fSigma * fSigma));
        };
        float fScale = 1.0f / (2.0f * 3.14159265f * fSigmaTexels * fSigmaTexels);
        if (!bNearEdge)
        {
            float fSum = 0.0f;
            for (int y = iCy - r; y <= iCy + r; ++y)
                for (int x = iCx - r; x <= iCx + r; ++x)
                    fSum += Weight(x, y);
            fScale = 1.0f / fSum;
        }
        for (int y = std::max(0, iCy - r); y <= std::min(n - 1, iCy + r); ++y)
            for (int x = std::max(0, iCx - r); x <= std::min(n - 1, iCx + r); ++x)
                image.SetRGB(x, y, image.GetRGB(x, y) + star.v3Color * (fScale * Weight(x, y)));
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < 3; ++c)
                image.At(x, y, c) = EncodeSrgb(image.At(x, y, c));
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
