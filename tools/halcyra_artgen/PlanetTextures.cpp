// The earth and the moon as colour maps in latitude and longitude. Every texel is
// computed from its direction on the globe (noise on the unit sphere, never in u, v),
// so the seam column and the poles are clean.
//
// The earth is 8192 x 4096 and seen from a few units above its surface. Its map is
// spread unevenly (GlobeLayout.h): most of its texels cover the window the flight
// looks into closely, where a texel then spans one or two screen pixels, and the
// rest of the globe has the density of a 4096-wide map. Its edges (coasts, cloud
// rims) blend over about a texel, so they run smoothly across the texel grid. Smooth,
// large-scale fields (continents, climate, the swirl of the clouds) are computed on
// a grid a quarter as fine and interpolated; the fine octaves are added per texel.
#include "ArtImage.h"
#include "ArtJobs.h"
#include "GlobeLayout.h"
#include "ListedFiles.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

namespace artgen
{

namespace
{

constexpr float kPi = 3.14159265f;

// Runs fRow(y) for every row on two threads. Rows are independent, so the bytes do
// not depend on which thread computed which row.
void ForEachRow(int iRows, const std::function<void(int)>& fRow)
{
    std::thread other([&]() {
        for (int y = 1; y < iRows; y += 2)
            fRow(y);
    });
    for (int y = 0; y < iRows; y += 2)
        fRow(y);
    other.join();
}

float Square(float x)
{
    return x * x;
}

float Gauss(float x, float fWidth)
{
    return std::exp(-(x * x) / (fWidth * fWidth));
}

// Bilinear lookup, between texel centres, of a field laid out as a globe's map at a
// direction; the axes are those of a map spread unevenly (GlobeLayout.h), none for a
// plain one.
float SampleGlobe(const std::vector<float>& vField, int w, int h, const glm::vec3& d,
                  const EarthMapAxis* pMapU = nullptr, const EarthMapAxis* pMapV = nullptr)
{
    float fU = std::atan2(d.x, d.z) / (2.0f * kPi) - kGlobeSeamAngle / (2.0f * kPi);
    fU -= std::floor(fU);
    float fV = std::asin(std::clamp(d.y, -1.0f, 1.0f)) / kPi + 0.5f;
    if (pMapU != nullptr)
        fU = pMapU->ToMap(fU);
    if (pMapV != nullptr)
        fV = pMapV->ToMap(fV);
    const float fx = fU * w - 0.5f;
    const float fy = std::clamp(fV * h - 0.5f, 0.0f, h - 1.001f);
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(fy);
    const float tx = fx - x0, ty = fy - y0;
    const int xa = (x0 + w) % w, xb = (x0 + 1 + w) % w;
    auto At = [&](int x, int y) { return vField[static_cast<size_t>(y) * w + x]; };
    const float a = At(xa, y0) + tx * (At(xb, y0) - At(xa, y0));
    const float b = At(xa, y0 + 1) + tx * (At(xb, y0 + 1) - At(xa, y0 + 1));
    return a + ty * (b - a);
}

// ---- The earth.

constexpr int kEarthWidth = 8192;
constexpr int kEarthHeight = 4096;
constexpr int kCoarseStep = 4; // full-resolution texels per coarse texel

// The heights of the clouds' tops and of what casts their shadows, in radians of
// the globe (about 4 km on the real earth): their shadows fall a few texels away.
constexpr float kCloudTopHeight = 6.5e-4f;
constexpr float kCloudShadowHeight = 4.5e-4f;

// The scene's sun, far away in the direction from the scene's centre to the light at
// (0, 10, 20), the direction the shadows fall along.
const glm::vec3 kSceneSunDirection = glm::normalize(glm::vec3(0.0f, 10.0f, 20.0f));

// That sun in the earth model's own frame, which the model is turned out of by
// kEarthTiltDegrees about x: over the point under the scene it stands in the south,
// 27 degrees high.
glm::vec3 EarthSunDirection()
{
    const float fTurn = -kEarthTiltDegrees * kPi / 180.0f;
    const glm::vec3& s = kSceneSunDirection;
    return glm::vec3(s.x, s.y * std::cos(fTurn) - s.z * std::sin(fTurn), s.y * std::sin(fTurn) + s.z * std::cos(fTurn));
}

// The point of the globe that faces up under the scene (see GlobeLayout.h).
glm::vec3 EarthTopDirection()
{
    return GlobeDirection(0.5f, 0.5f + 25.0f / 180.0f);
}

// Large, smooth fields of one point of the globe.
struct EarthCoarse
{
    float fContinent;       // elevation without fine detail; positive is land
    float fRange;           // 0 .. 1, where mountain ranges rise
    float fMoisture;        // about -1 dry .. 1 wet
    float fCloud;           // cloud density without fine detail
    glm::vec3 v3CloudPoint; // where the cloud noise is sampled after swirls and stretching
    float fHaze;
    float fDesertHue; // 0 sand .. 1 red rock
    float fLocal;     // 0 .. 1, how close to the region the flight looks down on
};

struct Cyclone
{
    glm::vec3 v3Centre;
    float fRadius;   // radians
    float fStrength; // turn at the centre, radians; the sign is the hemisphere's sense
};

class EarthModel
{
public:
    EarthModel()
        : m_warp(301u),
          m_continent(311u),
          m_detail(321u),
          m_ridges(331u),
          m_climate(341u),
          m_cloud(351u),
          m_cloudDetail(361u),
          m_fronts(371u),
          m_texture(381u),
          m_hills(391u),
          m_rivers(401u),
          m_local(411u),
          m_v3Top(EarthTopDirection()),
          m_v3East(1.0f, 0.0f, 0.0f),
          m_v3North(glm::normalize(glm::cross(m_v3Top, m_v3East)))
    {
        Random random(0xE417u);
        for (int i = 0; i < 18; ++i)
        {
            Cyclone c;
            // Mostly the storm tracks of the middle latitudes, a few tropical ones.
            const bool bTropical = i % 4 == 3;
            const float fLat = (bTropical ? random.Uniform(10.0f, 22.0f) : random.Uniform(35.0f, 62.0f)) *
                               (random.Uniform() < 0.5f ? -1.0f : 1.0f);
            const float fLon = random.Uniform(0.0f, 2.0f * kPi);
            const float fLatR = fLat * kPi / 180.0f;
            c.v3Centre = glm::vec3(std::cos(fLatR) * std::sin(fLon), std::sin(fLatR), std::cos(fLatR) * std::cos(fLon));
            c.fRadius = bTropical ? random.Uniform(0.04f, 0.06f) : random.Uniform(0.07f, 0.12f);
            c.fStrength = (bTropical ? 2.6f : 1.8f) * random.Uniform(0.7f, 1.0f) * (fLat > 0.0f ? 1.0f : -1.0f);
            m_vCyclones.push_back(c);
        }
        // A storm just off the coast the flight looks down on, so its arms cross the view.
        Cyclone storm;
        storm.v3Centre = glm::normalize(m_v3Top - 0.11f * m_v3East + 0.07f * m_v3North);
        storm.fRadius = 0.05f;
        storm.fStrength = 2.4f;
        m_vCyclones.push_back(storm);
    }

    EarthCoarse Coarse(const glm::vec3& d) const
    {
        EarthCoarse c;
        const glm::vec3 w(m_warp.Fbm(d * 1.3f, 4, 0.5f), m_warp.Fbm(d * 1.3f + glm::vec3(31.0f), 4, 0.5f),
                          m_warp.Fbm(d * 1.3f + glm::vec3(-47.0f), 4, 0.5f));
        const glm::vec3 p = d + 0.38f * w;
        // A continent's coast runs past the point the scene looks down on.
        const glm::vec3 v3Top = EarthTopDirection();
        const float fTopAngle = std::acos(
            std::clamp(glm::dot(d, glm::normalize(v3Top + glm::vec3(0.12f, 0.0f, 0.04f))), -1.0f, 1.0f));
        c.fContinent = 1.45f * m_continent.Fbm(p * 1.5f, 6, 0.5f) + 0.03f + 0.2f * Gauss(fTopAngle, 0.14f);
        c.fRange = SmoothStep(0.15f, 0.55f, m_continent.Fbm(p * 2.6f + glm::vec3(9.0f), 3, 0.5f) + 0.3f * c.fContinent);
        const float fTopCos = glm::dot(d, m_v3Top);
        // Full strength out past the horizon of the closest views (about 0.3 radians), none
        // beyond 0.5, so the costly local detail is computed for a small cap only.
        c.fLocal = SmoothStep(0.5f, 0.3f, std::acos(std::clamp(fTopCos, -1.0f, 1.0f)));
        // East and north of the point under the scene, in radians.
        const float fEast = glm::dot(d, m_v3East), fNorth = glm::dot(d, m_v3North);
        const float fLocalWarp = m_local.Fbm(d * 14.0f, 4, 0.5f);
        // Under the flight: a coast just west of the point it looks down on, a range
        // of mountains inland parallel to it, and the dry land in its rain shadow.
        const float fInland = fEast + 0.045f + 0.035f * fLocalWarp;
        if (c.fLocal > 0.001f)
        {
            const float fLocalContinent = std::clamp(2.6f * fInland, -0.35f, 0.2f);
            c.fContinent += c.fLocal * (fLocalContinent - c.fContinent);
            const float fLocalRange = Gauss(fInland - 0.075f + 0.15f * fNorth, 0.02f);
            c.fRange += c.fLocal * (fLocalRange - c.fRange);
        }

        const float fLat = std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 57.2957795f;
        const float fAbsLat = std::fabs(fLat);
        // Wet tropics, dry subtropical belts, wet westerlies, dry polar air.
        const float fBelts = 0.55f * Gauss(fLat, 11.0f) - 0.75f * Gauss(fAbsLat - 24.0f, 8.0f) +
                             0.3f * Gauss(fAbsLat - 52.0f, 11.0f) - 0.2f * SmoothStep(65.0f, 85.0f, fAbsLat);
        c.fMoisture = 0.9f * m_climate.Fbm(p * 2.4f, 5, 0.55f) + fBelts;
        if (c.fLocal > 0.001f)
        {
            // Wet on the sea side, green belts and dry patches by the noise, desert past the range.
            const float fRainShadow = std::max(0.0f, fInland - 0.065f - 0.1f * fNorth) *
                                      SmoothStep(0.0f, -0.12f, fNorth + 0.03f * fLocalWarp);
            const float fLocalMoisture = 0.2f + 0.8f * std::max(0.0f, fNorth - 0.12f) - 5.0f * fRainShadow +
                                         0.9f * m_local.Fbm(d * 22.0f + glm::vec3(7.0f), 4, 0.55f);
            c.fMoisture += c.fLocal * (fLocalMoisture - c.fMoisture);
        }

        // Clouds: the point is turned about each nearby cyclone's centre (more near its
        // eye), then stretched along the latitudes, as the winds draw clouds out. The
        // warped point is not of unit length: its angle to a centre is taken from its
        // direction, or a ring where the cosine reaches 1 would shear the cloud into hairs.
        glm::vec3 q = d + 0.18f * w;
        for (const Cyclone& cy : m_vCyclones)
        {
            const float fAlong = glm::dot(q, cy.v3Centre);
            const float fCos = fAlong / glm::length(q);
            if (fCos < std::cos(3.0f * cy.fRadius))
                continue;
            const float fAngle = std::acos(std::min(1.0f, fCos)) / cy.fRadius;
            const float fTurn = cy.fStrength * std::exp(-fAngle * fAngle * 0.7f);
            // Rodrigues' rotation about the centre.
            const glm::vec3& k = cy.v3Centre;
            q = q * std::cos(fTurn) + glm::cross(k, q) * std::sin(fTurn) + k * fAlong * (1.0f - std::cos(fTurn));
        }
        c.v3CloudPoint = glm::vec3(q.x * 2.6f, q.y * 4.5f, q.z * 2.6f);
        const float fCloudBelts = 0.08f * Gauss(fAbsLat - 55.0f, 10.0f) + 0.08f * Gauss(fLat - 5.0f, 7.0f) -
                                  0.22f * Gauss(fAbsLat - 24.0f, 9.0f) - 0.1f * SmoothStep(65.0f, 80.0f, fAbsLat);
        float fCyclones = 0.0f;
        for (const Cyclone& cy : m_vCyclones)
        {
            const float fAngle = std::acos(std::clamp(glm::dot(d, cy.v3Centre), -1.0f, 1.0f)) / cy.fRadius;
            // Thick spiral arms round a clear eye.
            fCyclones += 0.22f * Gauss(fAngle, 1.5f) * SmoothStep(0.1f, 0.35f, fAngle);
        }
        // Fronts: long bands where ridged noise peaks.
        const float fFront = m_fronts.Ridged(c.v3CloudPoint * 0.35f, 2, 0.5f);
        c.fCloud = m_cloud.Fbm(c.v3CloudPoint, 5, 0.55f) + fCloudBelts + fCyclones +
                   0.22f * SmoothStep(0.45f, 0.85f, fFront) - 0.06f;
        if (c.fLocal > 0.001f)
        {
            // A cold front curving across the view, its band frayed by the noise.
            const float fAcross = fNorth - 0.09f - 0.3f * fEast - 2.5f * fEast * fEast + 0.02f * fLocalWarp;
            c.fCloud += c.fLocal * (0.45f * Gauss(fAcross, 0.025f) + 0.02f);
        }
        c.fHaze = 0.5f + 0.5f * m_cloud.Fbm(d * 3.0f + glm::vec3(5.0f), 3, 0.5f);
        c.fDesertHue = SmoothStep(-0.3f, 0.3f, m_texture.Fbm(d * 9.0f, 3, 0.5f));
        return c;
    }

    // Signed elevation with the fine detail: coasts and islands, and ridges inland.
    float Elevation(const glm::vec3& d, const EarthCoarse& c) const
    {
        float e = c.fContinent + 0.13f * m_detail.Fbm(d * 38.0f, 5, 0.52f);
        // Under the flight, coves and headlands down to a few texels of the densest map,
        // near the shore only: inland the relief light would turn them into grain.
        if (c.fLocal > 0.01f && std::fabs(e) < 0.03f)
            e += c.fLocal * SmoothStep(0.03f, 0.01f, std::fabs(e)) * 0.008f * m_detail.Fbm(d * 1100.0f, 3, 0.55f);
        if (e > -0.12f)
        {
            const float fLand = SmoothStep(-0.05f, 0.12f, e);
            const float fRidge = m_ridges.Ridged(d * 9.0f, 5, 0.55f);
            e += fLand * (0.04f + 0.6f * c.fRange) * fRidge * fRidge * 0.9f;
            // Hills and valleys everywhere on land, down to the texel: the relief shading
            // draws them crisply where the map is magnified.
            e += fLand * 0.055f * m_hills.Fbm(d * 70.0f, 4, 0.6f);
            if (c.fLocal > 0.01f)
            {
                // Sharp crests down to the texel, and valleys cut by the rivers.
                e += fLand * c.fLocal * (0.3f + c.fRange) * 0.014f * m_ridges.Ridged(d * 170.0f, 3, 0.5f);
                e -= fLand * c.fLocal * 0.035f * RiverValley(d);
                // Knolls and gullies a few texels across, for the relief light to pick out.
                e += fLand * c.fLocal * 0.0015f * m_hills.Fbm(d * 500.0f, 3, 0.55f);
            }
        }
        return e;
    }

    // 0 .. 1: near 1 along river courses (zero lines of a warped noise), fading over a valley's width.
    float RiverCourse(const glm::vec3& d) const
    {
        const glm::vec3 w(m_rivers.Fbm(d * 30.0f, 2, 0.5f), m_rivers.Fbm(d * 30.0f + glm::vec3(17.0f), 2, 0.5f), 0.0f);
        return std::fabs(m_rivers.Fbm(d * 20.0f + 0.6f * w, 3, 0.5f));
    }

    float RiverValley(const glm::vec3& d) const { return SmoothStep(0.1f, 0.0f, RiverCourse(d)); }

    glm::vec3 SurfaceColor(const glm::vec3& d, const EarthCoarse& c, float e, float fShade, float fCoastWidth) const
    {
        const float fLat = std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 57.2957795f;
        const float fAbsLat = std::fabs(fLat);
        const float fGrain = m_texture.Noise(d * 90.0f);
        // Albedo detail at the texel's scale: fields, dunes, scrub.
        const float fSpeckle = m_texture.Fbm(d * 420.0f + glm::vec3(3.0f), 2, 0.6f);

        // Sea: turquoise shelves along the coasts, dark deep water.
        glm::vec3 v3Sea = glm::mix(glm::vec3(0.10f, 0.36f, 0.42f), glm::vec3(0.03f, 0.16f, 0.30f),
                                   SmoothStep(0.0f, 0.05f, -e));
        v3Sea = glm::mix(v3Sea, glm::vec3(0.015f, 0.055f, 0.17f), SmoothStep(0.05f, 0.35f, -e));
        v3Sea *= 1.0f + 0.06f * fGrain;
        if (c.fLocal > 0.01f)
        {
            // Under the flight the water shows its swell and the streaks of its currents.
            const float fSwell = m_texture.Fbm(glm::vec3(d.x * 900.0f, d.y * 2400.0f, d.z * 900.0f), 4, 0.65f);
            const float fRipple = m_texture.Noise(d * 3000.0f + glm::vec3(11.0f));
            v3Sea *= 1.0f + c.fLocal * (0.22f * fSwell + 0.35f * fRipple);
        }

        // Land by climate: moisture chooses desert .. forest, temperature (latitude
        // and height) turns it into tundra and snow.
        const float m = c.fMoisture + 0.12f * fGrain;
        const float h = std::max(0.0f, e);
        const float fTemperature = 1.0f - fAbsLat / 76.0f - 0.9f * h;
        const glm::vec3 v3Desert = glm::mix(glm::vec3(0.80f, 0.66f, 0.45f), glm::vec3(0.66f, 0.43f, 0.27f),
                                            c.fDesertHue);
        const glm::vec3 v3Steppe(0.50f, 0.46f, 0.29f), v3Grass(0.27f, 0.34f, 0.13f);
        const glm::vec3 v3Forest = glm::mix(glm::vec3(0.06f, 0.17f, 0.06f), glm::vec3(0.07f, 0.14f, 0.09f),
                                            SmoothStep(0.5f, 0.25f, fTemperature));
        glm::vec3 v3Land = glm::mix(v3Desert, v3Steppe, SmoothStep(-0.35f, -0.12f, m));
        v3Land = glm::mix(v3Land, v3Grass, SmoothStep(-0.1f, 0.08f, m));
        v3Land = glm::mix(v3Land, v3Forest, SmoothStep(0.1f, 0.3f, m));
        v3Land = glm::mix(v3Land, glm::vec3(0.34f, 0.33f, 0.24f), SmoothStep(0.26f, 0.12f, fTemperature));
        v3Land = glm::mix(v3Land, glm::vec3(0.40f, 0.36f, 0.31f), SmoothStep(0.4f, 0.65f, h));
        v3Land *= (0.93f + 0.12f * fGrain) * (0.88f + 0.3f * fSpeckle);
        if (c.fLocal > 0.01f)
        {
            v3Land = glm::mix(v3Land, LocalLand(d, v3Land, m, h, fTemperature), c.fLocal);
            // Where the map is densest its texels are a few hundred metres: fields and
            // woods vary down to them.
            v3Land *= 1.0f + c.fLocal * (0.4f * m_texture.Fbm(d * 1400.0f + glm::vec3(-5.0f), 3, 0.7f) +
                                         0.25f * m_texture.Noise(d * 3500.0f));
        }
        // Relief shading: the earth is drawn unlit, so its mountains carry their own light.
        v3Land *= fShade;
        const float fSnow = SmoothStep(0.02f, -0.04f, fTemperature + 0.05f * fGrain);
        v3Land = glm::mix(v3Land, glm::vec3(0.90f, 0.92f, 0.95f) * std::min(1.05f, fShade), fSnow);
        // A light beach where the land meets the sea.
        v3Land = glm::mix(glm::vec3(0.62f, 0.57f, 0.45f), v3Land, SmoothStep(0.0f, 0.006f, e));

        glm::vec3 v3Surface = glm::mix(v3Sea, v3Land, SmoothStep(-fCoastWidth, fCoastWidth, e));
        if (c.fLocal > 0.01f && e > 0.0f && h < 0.3f)
        {
            // Rivers: a texel or two wide, dark water between green banks.
            const float fRiver = SmoothStep(0.028f, 0.016f, RiverCourse(d)) * SmoothStep(0.3f, 0.15f, h);
            const float fRipple = m_texture.Noise(d * 3000.0f + glm::vec3(11.0f));
            v3Surface = glm::mix(v3Surface, glm::vec3(0.03f, 0.09f, 0.15f) * (1.0f + 0.3f * fRipple),
                                 c.fLocal * fRiver);
        }
        const float fIce = SmoothStep(75.0f, 76.5f, fAbsLat + 6.0f * c.fHaze + 1.5f * fGrain);
        v3Surface = glm::mix(v3Surface, glm::vec3(0.86f, 0.90f, 0.95f) * (0.97f + 0.05f * fGrain), fIce);
        return v3Surface;
    }

    // The land under the flight, seen from a few units up: field mosaics on the green
    // lowlands, a broken canopy in the forests, dunes and dark rock in the desert,
    // green valley floors. Every pattern changes within a texel or two.
    glm::vec3 LocalLand(const glm::vec3& d, const glm::vec3& v3Land, float m, float h, float fTemperature) const
    {
        glm::vec3 v3 = v3Land;
        const float fPatch = m_local.Noise(d * 60.0f + glm::vec3(3.0f));
        // Fields: cells of a tilted lattice, each its own crop, only on low, green land.
        const glm::vec3 v3Cell = glm::vec3(d.x * 330.0f + 0.4f * d.y * 330.0f, d.y * 330.0f,
                                           d.z * 330.0f - 0.3f * d.x * 330.0f);
        const std::uint32_t uCrop = Hash(static_cast<std::int32_t>(std::floor(v3Cell.x)),
                                         static_cast<std::int32_t>(std::floor(v3Cell.y)),
                                         static_cast<std::int32_t>(std::floor(v3Cell.z)), 0xF1E1Du);
        const float fCrop = (uCrop & 0xFFFFu) / 65535.0f;
        static const glm::vec3 kCrops[5] = {glm::vec3(0.20f, 0.30f, 0.10f), glm::vec3(0.36f, 0.42f, 0.16f),
                                            glm::vec3(0.55f, 0.50f, 0.28f), glm::vec3(0.40f, 0.31f, 0.20f),
                                            glm::vec3(0.13f, 0.22f, 0.08f)};
        const glm::vec3 v3Field = kCrops[(uCrop >> 16) % 5] * (0.9f + 0.2f * fCrop);
        const float fFarmed = SmoothStep(-0.25f, 0.05f, m) * SmoothStep(0.35f, 0.1f, m) *
                              SmoothStep(0.0f, 0.15f, fPatch) * SmoothStep(0.2f, 0.05f, h) *
                              SmoothStep(0.3f, 0.45f, fTemperature);
        v3 = glm::mix(v3, v3Field, fFarmed);

        // Forest: dark canopy broken by clearings and lighter stands.
        const float fCanopy = m_texture.Fbm(d * 700.0f, 2, 0.6f);
        const float fForest = SmoothStep(0.12f, 0.3f, m);
        // Crowns and the gaps between them, about a texel each.
        const float fCrowns = m_texture.Noise(d * 4500.0f + glm::vec3(-9.0f));
        v3 = glm::mix(v3, v3 * (0.8f + 0.5f * SmoothStep(-0.1f, 0.3f, fCanopy)) * (1.0f + fCrowns), fForest);
        const float fClearing = SmoothStep(0.3f, 0.34f, m_local.Fbm(d * 160.0f + glm::vec3(9.0f), 3, 0.55f));
        v3 = glm::mix(v3, glm::vec3(0.30f, 0.36f, 0.15f), fForest * fClearing);

        // Desert: crisp dune crests, dark rock outcrops, pale dry beds.
        const float fDry = SmoothStep(-0.2f, -0.45f, m);
        const float fDune = m_ridges.Ridged(glm::vec3(d.x * 260.0f, d.y * 900.0f, d.z * 260.0f), 2, 0.5f);
        const float fRock = SmoothStep(0.25f, 0.3f, m_hills.Fbm(d * 240.0f + glm::vec3(5.0f), 3, 0.55f));
        glm::vec3 v3Desert = v3 * (0.78f + 0.45f * fDune);
        v3Desert = glm::mix(v3Desert, glm::vec3(0.28f, 0.20f, 0.15f), 0.8f * fRock);
        v3Desert = glm::mix(v3Desert, glm::vec3(0.85f, 0.80f, 0.70f), SmoothStep(0.55f, 0.6f, -fPatch) * 0.7f);
        v3 = glm::mix(v3, v3Desert, fDry);

        // Valley floors are greener and darker, even in the dry land.
        const float fValley = RiverValley(d) * SmoothStep(0.3f, 0.1f, h);
        v3 = glm::mix(v3, glm::vec3(0.12f, 0.22f, 0.08f), 0.7f * fValley * (0.5f + 0.5f * fDry));
        return v3;
    }

    // How much cloud is over a point: thin veils up to about 0.16, thick cloud above.
    float CloudDensity(const glm::vec3& d, const EarthCoarse& c) const
    {
        const float fFine = m_cloudDetail.Fbm(c.v3CloudPoint * 18.0f, 3, 0.55f);
        float fDensity = c.fCloud + 0.22f * fFine;
        if (c.fLocal > 0.01f)
        {
            // Cauliflower edges of the cloud near the flight, down to a few texels of the densest map.
            const float fPuffs = m_cloudDetail.Fbm(c.v3CloudPoint * 110.0f, 5, 0.6f);
            fDensity += c.fLocal * 0.09f * fPuffs;
            // Fair-weather cumulus over parts of the land: puffs with frayed rims that
            // keep rising towards their middles, so their tops are domes, not plateaus.
            const float fField = SmoothStep(0.05f, 0.25f, m_local.Fbm(d * 18.0f + glm::vec3(21.0f), 2, 0.5f)) *
                                 SmoothStep(-0.3f, 0.0f, c.fMoisture);
            const float fCumulus = m_local.Fbm(d * 260.0f + glm::vec3(-4.0f), 4, 0.5f);
            const float fTurrets = m_cloudDetail.Fbm(d * 1300.0f, 2, 0.5f);
            fDensity = std::max(fDensity, c.fLocal * fField *
                                              (0.05f + 0.45f * SmoothStep(0.13f, 0.2f, fCumulus) +
                                               0.45f * SmoothStep(0.3f, 0.65f, fCumulus) +
                                               0.1f * fTurrets * SmoothStep(0.15f, 0.3f, fCumulus)));
        }
        return fDensity;
    }

    // How much of what lies below a cloud of this density hides: thick cloud has a
    // crisp rim, thin veils fade in over a wider range.
    static float CloudCover(float fDensity)
    {
        const float fThick = SmoothStep(0.17f, 0.21f, fDensity);
        const float fVeil = SmoothStep(0.02f, 0.2f, fDensity) * 0.3f;
        return std::min(0.95f, std::max(fThick * (0.8f + 0.2f * SmoothStep(0.2f, 0.45f, fDensity)), fVeil));
    }

    // The height of a cloud's top, 0 .. 1 of kCloudTopHeight: thin cloud is flat,
    // thick cloud towers.
    static float CloudTop(float fDensity) { return SmoothStep(0.14f, 0.75f, fDensity); }

    // The cloud over the ground, lit by the sun: fLit is the light its top catches
    // (1 where it is level), fShadow how much of the sun a cloud nearer the sun takes
    // from the ground.
    glm::vec3 WithClouds(const glm::vec3& v3Surface, float fDensity, float fLit, float fShadow,
                         const EarthCoarse& c) const
    {
        // The ground in a cloud's shadow keeps the light of the sky.
        const glm::vec3 v3Ground = v3Surface * (1.0f - 0.8f * fShadow);
        // Thicker tops are brighter; thin cloud is a little grey-blue; the flanks that
        // turn from the sun are grey, bluer in their shade.
        glm::vec3 v3Cloud = glm::mix(glm::vec3(0.74f, 0.77f, 0.82f), glm::vec3(0.88f, 0.89f, 0.9f),
                                     SmoothStep(0.15f, 0.3f, fDensity));
        v3Cloud *= 0.7f + 0.3f * fLit;
        v3Cloud = glm::mix(v3Cloud, v3Cloud * glm::vec3(0.9f, 0.95f, 1.08f), SmoothStep(1.0f, 0.3f, fLit));
        glm::vec3 v3 = glm::mix(v3Ground, v3Cloud, CloudCover(fDensity));
        // Thin haze of the atmosphere over everything.
        return glm::mix(v3, glm::vec3(0.55f, 0.68f, 0.85f), 0.05f + 0.05f * c.fHaze);
    }

private:
    LatticeNoise m_warp, m_continent, m_detail, m_ridges, m_climate, m_cloud, m_cloudDetail, m_fronts, m_texture,
        m_hills, m_rivers, m_local;
    glm::vec3 m_v3Top, m_v3East, m_v3North; // the frame of the point under the scene
    std::vector<Cyclone> m_vCyclones;
};

// Interpolates a field computed on the coarse grid at a full-resolution texel.
template <typename T, typename F>
T SampleCoarse(const std::vector<EarthCoarse>& vCoarse, int iCoarseWidth, int iCoarseHeight, int x, int y, F fGet)
{
    const float fx = (x + 0.5f) / kCoarseStep - 0.5f;
    const float fy = std::clamp((y + 0.5f) / kCoarseStep - 0.5f, 0.0f, static_cast<float>(iCoarseHeight - 1));
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = std::min(static_cast<int>(fy), iCoarseHeight - 2);
    const float tx = fx - x0, ty = fy - y0;
    const int xa = (x0 + iCoarseWidth) % iCoarseWidth, xb = (x0 + 1) % iCoarseWidth;
    auto At = [&](int cx, int cy) { return fGet(vCoarse[static_cast<size_t>(cy) * iCoarseWidth + cx]); };
    const T a = At(xa, y0) + tx * (At(xb, y0) - At(xa, y0));
    const T b = At(xa, y0 + 1) + tx * (At(xb, y0 + 1) - At(xa, y0 + 1));
    return a + ty * (b - a);
}

EarthCoarse Interpolated(const std::vector<EarthCoarse>& vCoarse, int iCw, int iCh, int x, int y)
{
    EarthCoarse c;
    c.fContinent = SampleCoarse<float>(vCoarse, iCw, iCh, x, y, [](const EarthCoarse& e) { return e.fContinent; });
    c.fRange = SampleCoarse<float>(vCoarse, iCw, iCh, x, y, [](const EarthCoarse& e) { return e.fRange; });
    c.fMoisture = SampleCoarse<float>(vCoarse, iCw, iCh, x, y, [](const EarthCoarse& e) { return e.fMoisture; });
    c.fCloud = SampleCoarse<float>(vCoarse, iCw, iCh, x, y, [](const EarthCoarse& e) { return e.fCloud; });
    c.fHaze = SampleCoarse<float>(vCoarse, iCw, iCh, x, y, [](const EarthCoarse& e) { return e.fHaze; });
    c.fDesertHue = SampleCoarse<float>(vCoarse, iCw, iCh, x, y, [](const EarthCoarse& e) { return e.fDesertHue; });
    c.fLocal = SampleCoarse<float>(vCoarse, iCw, iCh, x, y, [](const EarthCoarse& e) { return e.fLocal; });
    c.v3CloudPoint = SampleCoarse<glm::vec3>(vCoarse, iCw, iCh, x, y,
                                             [](const EarthCoarse& e) { return e.v3CloudPoint; });
    return c;
}

std::uint8_t ToByte(float f)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}

bool WriteEarth(const std::string& root)
{
    const int w = kEarthWidth, h = kEarthHeight;
    const int iCw = w / kCoarseStep, iCh = h / kCoarseStep;
    const EarthModel model;
    // Where each column and row of the map lies on the globe (see EarthMapU, EarthMapV).
    auto GlobeCoordinates = [](const EarthMapAxis& axis, int n) {
        std::vector<float> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            v[i] = axis.ToGlobe((i + 0.5f) / n);
        return v;
    };
    const std::vector<float> vU = GlobeCoordinates(EarthMapU(), w), vV = GlobeCoordinates(EarthMapV(), h);
    const std::vector<float> vCoarseU = GlobeCoordinates(EarthMapU(), iCw);
    const std::vector<float> vCoarseV = GlobeCoordinates(EarthMapV(), iCh);

    std::vector<EarthCoarse> vCoarse(static_cast<size_t>(iCw) * iCh);
    ForEachRow(iCh, [&](int y) {
        for (int x = 0; x < iCw; ++x)
            vCoarse[static_cast<size_t>(y) * iCw + x] = model.Coarse(GlobeDirection(vCoarseU[x], vCoarseV[y]));
    });

    // The elevation and the cloud's density of every texel: the colour pass reads
    // their neighbours for the relief's light, the clouds' and their shadows.
    std::vector<float> vElevation(static_cast<size_t>(w) * h), vCloud(static_cast<size_t>(w) * h);
    ForEachRow(h, [&](int y) {
        for (int x = 0; x < w; ++x)
        {
            const glm::vec3 d = GlobeDirection(vU[x], vV[y]);
            const EarthCoarse c = Interpolated(vCoarse, iCw, iCh, x, y);
            vElevation[static_cast<size_t>(y) * w + x] = model.Elevation(d, c);
            vCloud[static_cast<size_t>(y) * w + x] = model.CloudDensity(d, c);
        }
    });
    // The cloud's density at any point of the globe.
    auto CloudAt = [&](const glm::vec3& d) { return SampleGlobe(vCloud, w, h, d, &EarthMapU(), &EarthMapV()); };

    const glm::vec3 v3Sun = EarthSunDirection();
    std::vector<std::uint8_t> vBgr(static_cast<size_t>(w) * h * 3);
    ForEachRow(h, [&](int y) {
        const float fLatitude = kPi * (vV[y] - 0.5f);
        const float fCosLat = std::cos(fLatitude), fSinLat = std::sin(fLatitude);
        // Near the poles the east difference spans more texels, so it covers a similar distance.
        const int iSpan = std::min(w / 16, static_cast<int>(1.0f / std::max(0.005f, fCosLat)));
        const int yUp = std::min(h - 1, y + 1), yDown = std::max(0, y - 1);
        const float fNorthStep = kPi * std::max(1e-6f, vV[yUp] - vV[yDown]);
        const float* pRow = &vElevation[static_cast<size_t>(y) * w];
        const float* pUp = &vElevation[static_cast<size_t>(yUp) * w];
        const float* pDown = &vElevation[static_cast<size_t>(yDown) * w];
        const float* pCloud = &vCloud[static_cast<size_t>(y) * w];
        const float* pCloudUp = &vCloud[static_cast<size_t>(yUp) * w];
        const float* pCloudDown = &vCloud[static_cast<size_t>(yDown) * w];
        for (int x = 0; x < w; ++x)
        {
            const glm::vec3 d = GlobeDirection(vU[x], vV[y]);
            const EarthCoarse c = Interpolated(vCoarse, iCw, iCh, x, y);
            const float e = pRow[x];
            // The sun in the texel's own frame: east, north and up.
            const float fLongitude = kGlobeSeamAngle + 2.0f * kPi * vU[x];
            const glm::vec3 v3East(std::cos(fLongitude), 0.0f, -std::sin(fLongitude));
            const glm::vec3 v3North(-fSinLat * std::sin(fLongitude), fCosLat, -fSinLat * std::cos(fLongitude));
            const float fSunUp = glm::dot(v3Sun, d);
            const glm::vec2 v2SunFlat(glm::dot(v3Sun, v3East), glm::dot(v3Sun, v3North));
            const glm::vec2 v2TowardsSun = v2SunFlat / std::max(1e-4f, glm::length(v2SunFlat));

            const int xEast = (x + iSpan) % w, xWest = (x + w - iSpan) % w;
            float fEastSpan = vU[xEast] - vU[xWest];
            fEastSpan += fEastSpan < 0.0f ? 1.0f : 0.0f;
            const float fEastStep = fCosLat * 2.0f * kPi * fEastSpan;
            // Slopes of the land only (the sea floor is not seen), lit from the sun's side.
            auto Land = [](float f) { return std::max(0.0f, f); };
            const float fEast = (Land(pRow[xEast]) - Land(pRow[xWest])) / fEastStep;
            const float fNorth = (Land(pUp[x]) - Land(pDown[x])) / fNorthStep;
            // Steeper light under the flight, where the map is seen magnified.
            const float fRelief = 0.04f * (1.0f + 0.8f * c.fLocal);
            const float fShade = std::clamp(
                1.0f - fCosLat * fRelief * (v2TowardsSun.x * fEast + v2TowardsSun.y * fNorth), 0.35f, 1.5f);
            // The coast blends over about a texel wherever it runs, so it shows no texel steps.
            const float fTexelChange = 0.5f * std::sqrt(Square(pRow[(x + 1) % w] - pRow[(x + w - 1) % w]) +
                                                        Square(pUp[x] - pDown[x]));
            const float fCoastWidth = std::clamp(0.75f * fTexelChange, 1e-4f, 0.002f);

            // The clouds' tops as a relief of their own, lit by the sun: sunlit flanks
            // bright, the far ones grey. 1 on level cloud.
            float fNextSpan = vU[(x + 1) % w] - vU[(x + w - 1) % w];
            fNextSpan += fNextSpan < 0.0f ? 1.0f : 0.0f;
            const float fTopEast = kCloudTopHeight *
                                   (EarthModel::CloudTop(pCloud[(x + 1) % w]) -
                                    EarthModel::CloudTop(pCloud[(x + w - 1) % w])) /
                                   std::max(1e-6f, fCosLat * 2.0f * kPi * fNextSpan);
            const float fTopNorth = kCloudTopHeight *
                                    (EarthModel::CloudTop(pCloudUp[x]) - EarthModel::CloudTop(pCloudDown[x])) /
                                    fNorthStep;
            const glm::vec3 v3TopNormal = glm::normalize(glm::vec3(-fTopEast, -fTopNorth, 1.0f));
            const glm::vec3 v3SunLocal(v2SunFlat, fSunUp);
            const float fLit = fSunUp > 0.05f ? std::clamp(glm::dot(v3TopNormal, v3SunLocal) / fSunUp, 0.0f, 1.6f)
                                              : 1.0f;
            // A cloud nearer the sun shades the ground: its shadow falls away from the
            // sun, further the lower the sun stands.
            float fShadow = 0.0f;
            if (fSunUp > 0.05f)
            {
                const float fReach = kCloudShadowHeight * std::min(4.0f, std::sqrt(1.0f - fSunUp * fSunUp) / fSunUp);
                const glm::vec3 v3Towards = v2TowardsSun.x * v3East + v2TowardsSun.y * v3North;
                fShadow = EarthModel::CloudCover(CloudAt(glm::normalize(d + fReach * v3Towards)));
            }
            const glm::vec3 v3 = model.WithClouds(model.SurfaceColor(d, c, e, fShade, fCoastWidth), pCloud[x], fLit,
                                                  fShadow, c);
            std::uint8_t* p = &vBgr[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = ToByte(v3.b);
            p[1] = ToByte(v3.g);
            p[2] = ToByte(v3.r);
        }
    });
    return WriteBgrTga(ListedPath(root, QORV::DataFile::Texture, "earth"), w, h, vBgr);
}

// ---- The moon.
//
// The moon model is not turned, and the moon stands at -x from where the flight
// looks at it, so its +x side is the near side: the maria are laid out round +x
// with north up (+y) and the east limb (Crisium's side) towards -z, as the flight
// sees it. Its light comes from the scene's sun, far away in the direction from the
// scene's centre to the light at (0, 10, 20), the direction the shadows fall along;
// from the flight, that light shows a gibbous moon with its terminator across the disc.

constexpr int kMoonWidth = 2048;
constexpr int kMoonHeight = 1024;

// From the moon to where the flight sees it from, about (1.5, 1, 4).
const glm::vec3 kMoonViewDirection = glm::normalize(glm::vec3(21.5f, 1.0f, 4.0f));

glm::vec3 Selenographic(float fLatDegrees, float fLonDegrees)
{
    const float fLat = fLatDegrees * kPi / 180.0f, fLon = fLonDegrees * kPi / 180.0f;
    return glm::vec3(std::cos(fLat) * std::cos(fLon), std::sin(fLat), -std::cos(fLat) * std::sin(fLon));
}

struct MarePatch
{
    float fLat, fLon, fRadius; // degrees
};

// The near side's lava plains as overlapping round patches; the noise frays their shores.
const MarePatch kMaria[] = {
    {10, -57, 20},  {28, -52, 14}, {-3, -45, 12}, {40, -40, 8},  {25, -70, 14},
    {45, -58, 8},   {-14, -48, 8},                                              // Procellarum
    {33, -16, 17},                                                              // Imbrium
    {56, -20, 6},   {57, 0, 6},    {56, 20, 6},   {54, -38, 5},                 // Frigoris
    {28, 17, 10},   {8, 30, 11},   {14, 37, 6},   {13, 4, 5},                   // Serenitatis, Tranquillitatis, Vaporum
    {17, 59, 8},    {-8, 51, 9},   {-3, 46, 6},   {-15, 35, 5},                 // Crisium, Fecunditatis, Nectaris
    {-21, -17, 10}, {-10, -23, 6}, {7, -31, 8},   {-24, -39, 6},                // Nubium, Cognitum, Insularum, Humorum
    {1, 87, 5},     {13, 86, 5},   {27, 148, 4},  {-20, -95, 5}, {-35, 165, 7}, // limb and far side
};

struct Crater
{
    glm::vec3 v3Centre;
    float fRadius; // radians
    float fDepth;  // depth of the bowl in crater radii
    float fRays;   // reach of the bright rays in crater radii; 0 for none
};

// Adds fAdd(r) for every texel within fReach crater radii of the crater's centre,
// where r is the distance from the centre in crater radii.
void SplatCrater(const Crater& c, float fReach, int w, int h, const std::function<void(size_t, float)>& fAdd)
{
    const float fLat = std::asin(std::clamp(c.v3Centre.y, -1.0f, 1.0f));
    const float fLon = std::atan2(c.v3Centre.x, c.v3Centre.z); // GlobeDirection's longitude
    const float fExtent = fReach * c.fRadius;
    const int y0 = std::max(0, static_cast<int>(std::floor(((fLat - fExtent) / kPi + 0.5f) * h)));
    const int y1 = std::min(h - 1, static_cast<int>(std::ceil(((fLat + fExtent) / kPi + 0.5f) * h)));
    const float fCosLimit = std::cos(std::min(3.0f, fExtent));
    for (int y = y0; y <= y1; ++y)
    {
        const float fRowLat = kPi * ((y + 0.5f) / h - 0.5f);
        const float fCos = std::cos(fRowLat);
        const float fHalfSpan = (fCos < 0.02f || fExtent / std::max(0.02f, fCos) > kPi) ? kPi : fExtent / fCos * 1.05f;
        const float fUCentre = (fLon - kGlobeSeamAngle) / (2.0f * kPi);
        const int iX0 = static_cast<int>(std::floor((fUCentre - fHalfSpan / (2.0f * kPi)) * w));
        const int iX1 = static_cast<int>(std::ceil((fUCentre + fHalfSpan / (2.0f * kPi)) * w));
        const int iCount = std::min(w, iX1 - iX0 + 1);
        for (int i = 0; i < iCount; ++i)
        {
            const int x = ((iX0 + i) % w + w) % w;
            const glm::vec3 d = GlobeDirection((x + 0.5f) / w, (y + 0.5f) / h);
            const float fDot = glm::dot(d, c.v3Centre);
            if (fDot < fCosLimit)
                continue;
            fAdd(static_cast<size_t>(y) * w + x, std::acos(std::min(1.0f, fDot)) / c.fRadius);
        }
    }
}

class MoonSurface
{
public:
    MoonSurface() : m_shore(501u), m_albedo(511u), m_relief(521u), m_rays(531u) {}

    // 0 highland .. 1 mare.
    float Mare(const glm::vec3& d) const
    {
        // The shores wander: the point is pushed about before it is measured, and the
        // patches' radii are frayed.
        const glm::vec3 v3Warp(m_shore.Fbm(d * 3.0f, 4, 0.5f), m_shore.Fbm(d * 3.0f + glm::vec3(17.0f), 4, 0.5f),
                               m_shore.Fbm(d * 3.0f + glm::vec3(-29.0f), 4, 0.5f));
        const glm::vec3 p = glm::normalize(d + 0.14f * v3Warp);
        const float fFray = m_shore.Fbm(d * 9.0f, 4, 0.6f);
        float fMare = 0.0f;
        for (const MarePatch& m : kMaria)
        {
            const float fAngle = std::acos(std::clamp(glm::dot(p, Selenographic(m.fLat, m.fLon)), -1.0f, 1.0f));
            const float fShore = m.fRadius * (kPi / 180.0f) * (1.0f + 0.4f * fFray);
            fMare = std::max(fMare, SmoothStep(fShore * 1.12f, fShore * 0.85f, fAngle));
        }
        return fMare;
    }

    // Highlands about 1.6 times as bright as the maria, each with its own mottling.
    float Albedo(const glm::vec3& d, float fMare) const
    {
        const float fMottle = m_albedo.Fbm(d * 7.0f, 5, 0.5f);
        const float fFine = m_albedo.Fbm(d * 60.0f + glm::vec3(9.0f), 3, 0.5f);
        const float fHighland = 0.60f + 0.05f * fMottle + 0.025f * fFine;
        const float fLowland = 0.37f + 0.045f * fMottle + 0.012f * fFine;
        return fHighland + fMare * (fLowland - fHighland);
    }

    // Gentle rolling ground, rougher in the highlands; in radians of the unit sphere.
    float Relief(const glm::vec3& d, float fMare) const
    {
        return 0.007f * m_relief.Fbm(d * 8.0f, 7, 0.55f) * (1.0f - 0.8f * fMare);
    }

    float Ray(float fAngle, float fSeed) const
    {
        // Thin spokes of uneven length: noise round the crater's circle, sharpened.
        const float f = m_rays.Noise(glm::vec3(std::cos(fAngle) * 4.0f, std::sin(fAngle) * 4.0f, fSeed)) +
                        0.4f * m_rays.Noise(glm::vec3(std::cos(fAngle) * 11.0f, std::sin(fAngle) * 11.0f, fSeed));
        return std::pow(std::max(0.0f, f + 0.05f), 2.0f) * 3.0f;
    }

private:
    LatticeNoise m_shore, m_albedo, m_relief, m_rays;
};

std::vector<Crater> MoonCraters(const MoonSurface& surface)
{
    // The fresh ray craters of the near side, the brightest first.
    std::vector<Crater> vCraters = {
        {Selenographic(-43.3f, -11.2f), 0.0250f, 0.22f, 16.0f}, // Tycho
        {Selenographic(9.6f, -20.1f), 0.0270f, 0.2f, 9.0f},     // Copernicus
        {Selenographic(8.1f, -38.0f), 0.0100f, 0.2f, 9.0f},     // Kepler
        {Selenographic(23.7f, -47.4f), 0.0115f, 0.2f, 7.0f},    // Aristarchus
        {Selenographic(16.1f, 46.8f), 0.0080f, 0.2f, 8.0f},     // Proclus
        {Selenographic(-8.9f, 61.0f), 0.0380f, 0.14f, 0.0f},    // Langrenus
        {Selenographic(-11.4f, -1.1f), 0.0440f, 0.08f, 0.0f},   // Ptolemaeus, flooded
        {Selenographic(51.6f, -9.4f), 0.0290f, 0.05f, 0.0f},    // Plato, dark and flooded
    };
    Random random(0x300Du);
    // Several scales, fewer large craters than small ones; the maria, younger, have
    // fewer of them.
    auto AddCraters = [&](int iCount, float fMin, float fMax, float fRayChance) {
        for (int i = 0; i < iCount; ++i)
        {
            Crater c;
            c.v3Centre = random.UnitVector();
            c.fRadius = fMin * std::pow(fMax / fMin, std::pow(random.Uniform(), 2.5f));
            c.fDepth = random.Uniform(0.18f, 0.3f);
            c.fRays = random.Uniform() < fRayChance ? 5.0f : 0.0f;
            const float fKeep = random.Uniform();
            if (fKeep > 1.0f - 0.8f * surface.Mare(c.v3Centre))
                continue;
            vCraters.push_back(c);
        }
    };
    AddCraters(60, 0.04f, 0.1f, 0.0f);
    AddCraters(400, 0.018f, 0.04f, 0.0f);
    AddCraters(1500, 0.008f, 0.018f, 0.02f);
    AddCraters(7000, 0.003f, 0.008f, 0.01f);
    return vCraters;
}

// 0 .. 1: how much of the sun a point sees past the ground between it and the sun.
// Near the terminator the sun is low and crater rims cast long shadows.
float SunVisibility(const std::vector<float>& vHeight, int w, int h, const glm::vec3& d, float fHeight, float fSunCos)
{
    const float fElevation = std::asin(std::clamp(fSunCos, -1.0f, 1.0f));
    const glm::vec3 v3Towards = glm::normalize(kSceneSunDirection - d * fSunCos);
    const float fTexel = kPi / h;
    float fClearance = 1.0f;
    float s = fTexel;
    while (s < 0.12f)
    {
        const glm::vec3 p = d * std::cos(s) + v3Towards * std::sin(s);
        // The ray rises with the sun's elevation and the ground falls away with the curvature.
        const float fRay = fHeight + s * std::tan(fElevation) + 0.5f * s * s;
        const float fGround = SampleGlobe(vHeight, w, h, p);
        // A penumbra as wide as the sun's half-degree disc seen over the distance.
        fClearance = std::min(fClearance, 0.5f + (fRay - fGround) / (0.0087f * s));
        if (fClearance <= 0.0f)
            return 0.0f;
        s += fTexel * (1.0f + s / (8.0f * fTexel));
    }
    return std::clamp(fClearance, 0.0f, 1.0f);
}

bool WriteMoon(const std::string& root)
{
    const int w = kMoonWidth, h = kMoonHeight;
    const MoonSurface surface;
    std::vector<float> vHeight(static_cast<size_t>(w) * h);
    std::vector<float> vAlbedo(static_cast<size_t>(w) * h);
    std::vector<float> vMaria(static_cast<size_t>(w) * h);
    ForEachRow(h, [&](int y) {
        for (int x = 0; x < w; ++x)
        {
            const glm::vec3 d = GlobeDirection((x + 0.5f) / w, (y + 0.5f) / h);
            const size_t i = static_cast<size_t>(y) * w + x;
            vMaria[i] = surface.Mare(d);
            vAlbedo[i] = surface.Albedo(d, vMaria[i]);
            vHeight[i] = surface.Relief(d, vMaria[i]);
        }
    });
    for (const Crater& c : MoonCraters(surface))
    {
        const float fReach = std::max(2.5f, c.fRays);
        const glm::vec3 v3Axis = glm::normalize(glm::cross(c.v3Centre, glm::vec3(0.3f, 1.0f, 0.1f)));
        const float fSeed = c.fRadius * 400.0f;
        SplatCrater(c, fReach, w, h, [&](size_t i, float r) {
            // Filled by the lava where a mare covers it: shallower, its rim fainter.
            const float fFill = 1.0f - 0.6f * vMaria[i];
            const float fRimHeight = 0.04f * c.fRadius * fFill;
            if (r < 1.0f)
                vHeight[i] += c.fRadius * c.fDepth * fFill * (r * r - 1.0f) + fRimHeight * r * r * r * r;
            else
                vHeight[i] += fRimHeight * std::exp(-(r - 1.0f) * 3.0f);
            // A bright fresh rim and ejecta out to about two radii.
            vAlbedo[i] += fFill *
                          (0.05f * Gauss(r - 1.0f, 0.2f) + (r > 1.0f ? 0.04f * SmoothStep(2.2f, 1.0f, r) : 0.0f));
            if (c.fRays > 0.0f && r > 0.8f)
            {
                const glm::vec3 d = GlobeDirection((i % w + 0.5f) / w, (i / w + 0.5f) / h);
                const glm::vec3 v3Along = glm::normalize(d - c.v3Centre * glm::dot(d, c.v3Centre) + glm::vec3(1e-6f));
                const float fAngle = std::atan2(glm::dot(glm::cross(v3Axis, v3Along), c.v3Centre),
                                                glm::dot(v3Axis, v3Along));
                const float fFade = std::exp(-(r - 1.0f) / (0.3f * c.fRays)) * SmoothStep(c.fRays, 0.6f * c.fRays, r);
                vAlbedo[i] += 0.28f * surface.Ray(fAngle, fSeed) * fFade + 0.12f * SmoothStep(3.0f, 1.0f, r);
            }
        });
    }

    Image image(w, h, 3);
    ForEachRow(h, [&](int y) {
        const float fLatitude = kPi * ((y + 0.5f) / h - 0.5f);
        const float fCosLat = std::cos(fLatitude), fSinLat = std::sin(fLatitude);
        // Near the poles the east difference spans more texels, so it covers a similar distance.
        const int iSpan = std::min(w / 8, static_cast<int>(1.0f / std::max(0.01f, fCosLat)));
        const float fEastStep = fCosLat * 2.0f * kPi * iSpan / w;
        const float fNorthStep = kPi / h;
        for (int x = 0; x < w; ++x)
        {
            const glm::vec3 d = GlobeDirection((x + 0.5f) / w, (y + 0.5f) / h);
            const float fLongitude = kGlobeSeamAngle + 2.0f * kPi * (x + 0.5f) / w;
            const glm::vec3 v3East(std::cos(fLongitude), 0.0f, -std::sin(fLongitude));
            const glm::vec3 v3North(-fSinLat * std::sin(fLongitude), fCosLat, -fSinLat * std::cos(fLongitude));
            const size_t i = static_cast<size_t>(y) * w + x;
            const float fSlopeEast = (vHeight[y * w + (x + iSpan) % w] - vHeight[y * w + (x + w - iSpan) % w]) /
                                     (2.0f * fEastStep);
            const float fSlopeNorth = (vHeight[std::min(h - 1, y + 1) * w + x] - vHeight[std::max(0, y - 1) * w + x]) /
                                      (2.0f * fNorthStep);
            const glm::vec3 v3Normal = glm::normalize(d - fSlopeEast * v3East - fSlopeNorth * v3North);
            // Lommel-Seeliger with a little Lambert: the moon is as bright near its limb
            // as at its centre, and darkens only towards the terminator.
            const float fSunCos = glm::dot(d, kSceneSunDirection);
            const float fIncidence = std::max(0.0f, glm::dot(v3Normal, kSceneSunDirection));
            const float fEmission = std::max(0.15f, glm::dot(d, kMoonViewDirection));
            float fLight = 0.7f * 2.0f * fIncidence / (fIncidence + fEmission + 1e-4f) + 0.3f * fIncidence;
            if (fLight > 0.0f && fSunCos < 0.35f)
                fLight *= SunVisibility(vHeight, w, h, d, vHeight[i], fSunCos);
            // The earth, large and close in this sky, lights the night side with an ashen glow.
            const float fGrey = std::clamp(vAlbedo[i], 0.0f, 1.0f) * (0.88f * fLight + 0.1f);
            image.SetRGB(x, y, glm::vec3(fGrey * 1.0f, fGrey * 0.98f, fGrey * 0.95f));
        }
    });
    return image.WriteTga(ListedPath(root, QORV::DataFile::Texture, "moon"));
}

} // namespace

void AddPlanetJobs(std::vector<Job>& vJobs)
{
    vJobs.push_back(Job{"earth texture", WriteEarth});
    vJobs.push_back(Job{"moon texture", WriteMoon});
}

} // namespace artgen
