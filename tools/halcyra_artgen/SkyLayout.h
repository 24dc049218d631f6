// The sky box faces: which direction each face image shows, and how its texels map
// to directions. Texel centres of the first and last column (row) lie exactly on the
// cube's edges, and the box's texture coordinates are inset by half a texel to
// match, so neighbouring faces share their border texels and no seam shows.
#pragma once

#include <glm/glm.hpp>

namespace artgen
{

struct SkyFace
{
    const char* pName;  // image file name under space_skybox/
    glm::vec3 v3Normal; // the face's centre direction, seen from inside
    glm::vec3 v3Right;  // towards the image's +x (+u)
    glm::vec3 v3Up;     // towards the image's +y (+v)
};

// In the order of the model's meshes: bottom, top, right, left, back, front.
inline const SkyFace kSkyFaces[6] = {
    {"bottom", {0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {"top", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {"right", {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    {"left", {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {"back", {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},    {"front", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

constexpr int kSkyFaceSize = 1024;
constexpr float kSkyHalfSize = 35.0f;

// Face coordinate in [-1, 1] of texel index i of n.
inline float SkyFaceCoordinate(int i, int n)
{
    return -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n - 1);
}

// Texture coordinate of face coordinate s, with the half-texel inset.
inline float SkyFaceTexCoord(float s, int n)
{
    return (0.5f + 0.5f * (s + 1.0f) * static_cast<float>(n - 1)) / static_cast<float>(n);
}

} // namespace artgen
