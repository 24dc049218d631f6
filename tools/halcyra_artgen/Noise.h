// Deterministic randomness for the art: a small counter-free generator and
// gradient noise built only from integer hashes, so every run, on every thread,
// produces the same bytes.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>

namespace artgen
{

std::uint32_t Hash(std::uint32_t x);
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed);

// A seeded sequence of pseudo-random numbers (splitmix-style).
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint32_t NextU32();
    float Uniform(); // [0, 1)
    float Uniform(float fLow, float fHigh) { return fLow + (fHigh - fLow) * Uniform(); }
    glm::vec3 UnitVector();

private:
    std::uint64_t m_state;
};

// 3D gradient noise in about [-1, 1].
float GradientNoise(const glm::vec3& v3P, std::uint32_t seed);
// Sum of octaves, each at twice the frequency and fGain times the amplitude.
float Fbm(const glm::vec3& v3P, int iOctaves, float fGain, std::uint32_t seed);

// 2D gradient noise that repeats every iPeriod lattice cells along x and y.
float TiledNoise(float fX, float fY, int iPeriod, std::uint32_t seed);
// Tiling fractal sum; the base period doubles with every octave, so the sum tiles too.
float TiledFbm(float fX, float fY, int iPeriod, int iOctaves, float fGain, std::uint32_t seed);

float SmoothStep(float fEdge0, float fEdge1, float fX);

// The same kind of 3D gradient noise through a seeded permutation table: several
// times cheaper per sample than GradientNoise, for the large globe maps.
class LatticeNoise
{
public:
    explicit LatticeNoise(std::uint32_t seed);

    float Noise(const glm::vec3& v3P) const; // about [-1, 1]
    float Fbm(glm::vec3 v3P, int iOctaves, float fGain) const;
    // Sharp crests where the noise crosses zero, as mountain ridges (0 .. 1).
    float Ridged(glm::vec3 v3P, int iOctaves, float fGain) const;

private:
    std::uint8_t m_aPermutation[512];
};

} // namespace artgen
