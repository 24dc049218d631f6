// Where the program puts each model and camera: the art is checked against these.
#pragma once

#include <glm/glm.hpp>

namespace arttest
{

struct Placement
{
    const char* pFile;
    glm::vec3 v3Position;
    float fScale;
};

inline const Placement kCapsule{"resources/models/kapsel.obj", {0.0f, 0.0f, 0.0f}, 0.07f};
inline const Placement kAstronaut{"resources/models/astronaut_v2.obj", {0.0f, 0.04f, 1.3f}, 0.035f};
inline const Placement kEarth{"resources/models/earth.obj", {0.0f, -100.0f, 0.0f}, 10.0f};
inline const Placement kMoon{"resources/models/moon.obj", {-20.0f, 0.0f, 0.0f}, 0.3f};

inline const glm::vec3 kReflectionCentre(0.0f, 1.04f, 1.39f);
inline const glm::vec3 kAstronautCamera(0.0f, 1.04f, 1.36f);
constexpr float kAstronautCameraNear = 0.001f;
inline const glm::vec3 kFlightCameraStart(0.0f, 1.0f, 3.0f);
constexpr float kFlightCameraNear = 0.1f;
constexpr float kFarPlane = 1000.0f;
// Cube-map faces are rendered from the reflection centre with these planes.
constexpr float kCubeNear = 0.001f;
constexpr float kCubeFar = 100.0f;

constexpr unsigned kVisorMesh = 14;

} // namespace arttest
