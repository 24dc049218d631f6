// Perlin-style gradient noise with gradients picked by hashing the lattice point.
#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace artgen
{

// Produces repeatable pseudo-random values and smooth noise from integer seeds. The hash functions
// give GradientNoise and TiledNoise a gradient for each lattice point without storing a table,
// while LatticeNoise shuffles a table once with Random and afterwards only reads it. Each noise
// function blends the gradient contributions of the surrounding cell corners with Fade weights.
// The Fbm functions, TiledFbm and Ridged sum several octaves of it and divide by the total
// amplitude, so they need at least one octave.
std::uint32_t Hash(std::uint32_t x)
{
    // Each xor-shift and each multiplication by an odd number is reversible in 32 bits, so
    // different inputs never collide here. Zero maps to zero.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Each coordinate is mixed into the result of the previous one, so swapping x and y generally
// gives another value. The casts to unsigned make negative coordinates wrap in a defined way.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed)
{
    std::uint32_t h = Hash(seed ^ 0x9e3779b9U);
    h = Hash(h ^ static_cast<std::uint32_t>(x));
    h = Hash(h ^ static_cast<std::uint32_t>(y) * 0x85ebca6bU);
    h = Hash(h ^ static_cast<std::uint32_t>(z) * 0xc2b2ae35U);
    return h;
}

// The state only moves on by a constant; the mixing works on a copy, whose upper half is returned.
// Changing the number or order of draws changes what later callers get from the same seed.
std::uint32_t Random::NextU32()
{
    m_state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

float Random::Uniform()
{
    // 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and rounding can
    // never produce 1.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

glm::vec3 Random::UnitVector()
{
    // Equal slices of z cover equal areas of a sphere, so an even z and an even angle do not crowd
    // the poles.
    const float fZ = Uniform(-1.0f, 1.0f);
    const float fPhi = Uniform(0.0f, 6.28318530718f);
    const float fR = std::sqrt(std::max(0.0f, 1.0f - fZ * fZ));
    return glm::vec3(fR * std::cos(fPhi), fR * std::sin(fPhi), fZ);
}

// With edges 2 and 6, x = 3 gives t = 0.25 and a result of 0.156. Edges in falling order give a
// falling ramp, but they must differ, since their difference is the divisor.
float SmoothStep(float fEdge0, float fEdge1, float fX)
{
    float t = (fX - fEdge0) / (fEdge1 - fEdge0);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}

// The slope and the curvature are zero at t = 0 and t = 1, so neighbouring cells join without a
// visible crease.
static float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

static glm::vec3 Gradient3(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed)
{
    // The 12 cube-edge directions of improved Perlin noise.
    static const float kGradients[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                            {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};
    const float* g = kGradients[Hash(x, y, z, seed) % 12];
    return glm::vec3(g[0], g[1], g[2]);
}

float GradientNoise(const glm::vec3& v3P, std::uint32_t seed)
{
    // Floor, unlike a cast, rounds down for negatives too: -0.25 belongs to cell -1 with fraction
    // 0.75. At a lattice point the fraction is 0 and so is the noise.
    const glm::vec3 v3Floor = glm::floor(v3P);
    const std::int32_t x0 = static_cast<std::int32_t>(v3Floor.x);
    const std::int32_t y0 = static_cast<std::int32_t>(v3Floor.y);
    const std::int32_t z0 = static_cast<std::int32_t>(v3Floor.z);
    const glm::vec3 f = v3P - v3Floor;
    const glm::vec3 u(Fade(f.x), Fade(f.y), Fade(f.z));

    float corner[8];
    for (int i = 0; i < 8; ++i)
    {
        // The bits of i choose the corner, x lowest: i = 5 is dx = 1, dy = 0, dz = 1. The blends
        // below depend on this order, joining pairs along x, then y, then z.
        const int dx = i & 1, dy = (i >> 1) & 1, dz = (i >> 2) & 1;
        corner[i] = glm::dot(Gradient3(x0 + dx, y0 + dy, z0 + dz, seed), f - glm::vec3(dx, dy, dz));
    }
    const float x00 = corner[0] + u.x * (corner[1] - corner[0]);
    const float x10 = corner[2] + u.x * (corner[3] - corner[2]);
    const float x01 = corner[4] + u.x * (corner[5] - corner[4]);
    const float x11 = corner[6] + u.x * (corner[7] - corner[6]);
    const float y0v = x00 + u.y * (x10 - x00);
    const float y1v = x01 + u.y * (x11 - x01);
    return y0v + u.z * (y1v - y0v);
}

float Fbm(const glm::vec3& v3P, int iOctaves, float fGain, std::uint32_t seed)
{
    float fSum = 0.0f, fAmplitude = 1.0f, fNorm = 0.0f;
    glm::vec3 p = v3P;
    for (int i = 0; i < iOctaves; ++i)
    {
        fSum += fAmplitude * GradientNoise(p, seed + 1013u * i);
        fNorm += fAmplitude;
        fAmplitude *= fGain;
        // The shift matters at the origin, which would otherwise stay a lattice point and give
        // zero in every octave.
        p = p * 2.03f + glm::vec3(17.1f, -9.3f, 5.7f);
    }
    return fSum / fNorm;
}

// Repeats after iPeriod units on both axes because only the lattice indices are wrapped; the
// offsets to the corners are not. iPeriod must be positive.
float TiledNoise(float fX, float fY, int iPeriod, std::uint32_t seed)
{
    const float fx0 = std::floor(fX), fy0 = std::floor(fY);
    const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    const float fx = fX - fx0, fy = fY - fy0;
    auto Grad = [&](int ix, int iy, float dx, float dy) {
        // The remainder of a negative number is negative or zero in C++, hence the second step: -1
        // with period 4 gives -1, then 3.
        const int wx = ((ix % iPeriod) + iPeriod) % iPeriod;
        const int wy = ((iy % iPeriod) + iPeriod) % iPeriod;
        const float fAngle = static_cast<float>(Hash(wx, wy, 0, seed) & 0xFFFF) * (6.28318530718f / 65536.0f);
        return std::cos(fAngle) * dx + std::sin(fAngle) * dy;
    };
    const float n00 = Grad(x0, y0, fx, fy);
    const float n10 = Grad(x0 + 1, y0, fx - 1.0f, fy);
    const float n01 = Grad(x0, y0 + 1, fx, fy - 1.0f);
    const float n11 = Grad(x0 + 1, y0 + 1, fx - 1.0f, fy - 1.0f);
    const float ux = Fade(fx), uy = Fade(fy);
    const float a = n00 + ux * (n10 - n00);
    const float b = n01 + ux * (n11 - n01);
    // Unit gradients reach at most about 0.707 in the middle of a cell, so this factor stretches
    // the range to about -1 to 1.
    return 1.41421356f * (a + uy * (b - a));
}

float TiledFbm(float fX, float fY, int iPeriod, int iOctaves, float fGain, std::uint32_t seed)
{
    float fSum = 0.0f, fAmplitude = 1.0f, fNorm = 0.0f;
    for (int i = 0; i < iOctaves; ++i)
    {
        fSum += fAmplitude * TiledNoise(fX, fY, iPeriod, seed + 7919u * i);
        fNorm += fAmplitude;
        fAmplitude *= fGain;
        // Coordinates and period double together, so each octave still repeats over the original
        // period: 4 units become 8 units with period 8. A factor such as the 2.03 in Fbm would
        // break the tiling.
        fX *= 2.0f;
        fY *= 2.0f;
        iPeriod *= 2;
    }
    return fSum / fNorm;
}

LatticeNoise::LatticeNoise(std::uint32_t seed)
{
    for (int i = 0; i < 256; ++i)
        m_aPermutation[i] = static_cast<std::uint8_t>(i);
    Random random(seed);
    // Swapping each entry with one at or below it keeps every value from 0 to 255 present exactly
    // once.
    for (int i = 255; i > 0; --i)
        std::swap(m_aPermutation[i], m_aPermutation[random.NextU32() % (i + 1)]);
    // The second copy lets Noise add an offset to a table value without wrapping: the largest
    // index is 255 + 255 + 1 = 511.
    for (int i = 0; i < 256; ++i)
        m_aPermutation[256 + i] = m_aPermutation[i];
}

static float LatticeGradient(int iHash, float x, float y, float z)
{
    // The 12 cube-edge directions (and 4 repeated), picked by the low four bits.
    const int h = iHash & 15;
    // Hash 5 picks x and z and negates the first, giving -x + z. Hash 13 gives -y + z, the same as
    // 9, one of the repeats.
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

float LatticeNoise::Noise(const glm::vec3& v3P) const
{
    const float fx0 = std::floor(v3P.x), fy0 = std::floor(v3P.y), fz0 = std::floor(v3P.z);
    // Masking repeats the pattern every 256 units and also maps negative cells into range, -1 to
    // 255. The fractions below must come from the unmasked floors.
    const int X = static_cast<int>(fx0) & 255, Y = static_cast<int>(fy0) & 255, Z = static_cast<int>(fz0) & 255;
    const float x = v3P.x - fx0, y = v3P.y - fy0, z = v3P.z - fz0;
    const float u = Fade(x), v = Fade(y), w = Fade(z);
    const std::uint8_t* p = m_aPermutation;
    // A and B follow the lower and upper x side of the cell; the second letter does the same for
    // y, and adding 1 to the final index moves to the upper z side.
    const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    auto Lerp = [](float t, float a, float b) { return a + t * (b - a); };
    return Lerp(
        w,
        Lerp(v, Lerp(u, LatticeGradient(p[AA], x, y, z), LatticeGradient(p[BA], x - 1, y, z)),
             Lerp(u, LatticeGradient(p[AB], x, y - 1, z), LatticeGradient(p[BB], x - 1, y - 1, z))),
        Lerp(v, Lerp(u, LatticeGradient(p[AA + 1], x, y, z - 1), LatticeGradient(p[BA + 1], x - 1, y, z - 1)),
             Lerp(u, LatticeGradient(p[AB + 1], x, y - 1, z - 1), LatticeGradient(p[BB + 1], x - 1, y - 1, z - 1))));
}

float LatticeNoise::Fbm(glm::vec3 v3P, int iOctaves, float fGain) const
{
    float fSum = 0.0f, fAmplitude = 1.0f, fNorm = 0.0f;
    for (int i = 0; i < iOctaves; ++i)
    {
        fSum += fAmplitude * Noise(v3P);
        fNorm += fAmplitude;
        fAmplitude *= fGain;
        // Not exactly two, and shifted, so octaves never line up on the lattice.
        v3P = v3P * 2.03f + glm::vec3(19.1f, -7.3f, 3.9f);
    }
    return fSum / fNorm;
}

float LatticeNoise::Ridged(glm::vec3 v3P, int iOctaves, float fGain) const
{
    float fSum = 0.0f, fAmplitude = 1.0f, fNorm = 0.0f, fWeight = 1.0f;
    for (int i = 0; i < iOctaves; ++i)
    {
        // Noise near zero becomes a crest: 0 gives 1, while 0.5 gives 0.5 and, once squared, 0.25.
        float r = 1.0f - std::fabs(Noise(v3P));
        r *= r;
        // Finer ridges grow mainly on the crests of the coarser ones.
        fSum += fAmplitude * r * fWeight;
        fNorm += fAmplitude;
        // The next octave gets full weight once r reaches two thirds; r = 0.25 allows only 0.375.
        // fNorm leaves this weight out, so damped octaves lower the result.
        fWeight = std::min(1.0f, r * 1.5f);
        fAmplitude *= fGain;
        v3P = v3P * 2.07f + glm::vec3(-11.3f, 5.1f, 8.7f);
    }
    return fSum / fNorm;
}

} // namespace artgen
