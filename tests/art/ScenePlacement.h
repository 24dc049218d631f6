// Where the program puts each model and camera, from its own placement table: the art
// is checked against these.
#pragma once

#include "QORV_ScenePlacement.h"

#include <glm/glm.hpp>

namespace arttest
{

using QORV::ScenePlacement;

// One model file and where it stands: a model point p lands at v3Position + fScale * p, with no
// rotation. The path is relative to the working directory.
struct Placement
{
    const char* pFile;
    glm::vec3 v3Position;
    float fScale;
};

// Positions and scales are read from the program's table and not typed again, so moving a model
// there moves what the tests check.
inline const Placement kCapsule{"resources/models/kapsel.obj", ScenePlacement::kCapsule.v3Position,
                                ScenePlacement::kCapsule.fScale};
inline const Placement kAstronaut{"resources/models/astronaut_v2.obj", ScenePlacement::kAstronaut.v3Position,
                                  ScenePlacement::kAstronaut.fScale};
inline const Placement kEarth{"resources/models/earth.obj", ScenePlacement::kEarth.v3Position,
                              ScenePlacement::kEarth.fScale};
inline const Placement kMoon{"resources/models/moon.obj", ScenePlacement::kMoon.v3Position,
                             ScenePlacement::kMoon.fScale};

inline const glm::vec3 kReflectionCentre = ScenePlacement::kReflectionCenter;
inline const glm::vec3 kAstronautCamera = ScenePlacement::kAstronautCamera;
constexpr float kAstronautCameraNear = ScenePlacement::kAstronautNear;
inline const glm::vec3 kFlightCameraStart = ScenePlacement::kFlightCameraStart;
constexpr float kFlightCameraNear = ScenePlacement::kFlightNear;
constexpr float kFarPlane = ScenePlacement::kFar;
constexpr float kCubeNear = ScenePlacement::kCubeNear;
constexpr float kCubeFar = ScenePlacement::kCubeFar;

// An index into the imported scene's meshes, so it depends on their order; a scene needs at least
// kVisorMesh + 1 of them before it is used.
constexpr unsigned kVisorMesh = ScenePlacement::kVisorMesh;

} // namespace arttest
