// Where the scene puts its models and cameras, and the planes the cameras see between:
// one table that the object manager, the scene, the cube map and the checks on the
// generated art all read, so that a model moved here is checked where it now stands.
#pragma once

#include <glm/glm.hpp>

namespace QORV
{

struct ScenePlacement
{
    // A model's position in the world and its uniform scale.
    struct Model
    {
        glm::vec3 v3Position;
        float fScale;
    };

    static inline const Model kCapsule{{0.0f, 0.0f, 0.0f}, 0.07f};
    static inline const Model kAstronaut{{0.0f, 0.04f, 1.3f}, 0.035f};
    static inline const Model kEarth{{0.0f, -100.0f, 0.0f}, 10.0f};
    static inline const Model kMoon{{-20.0f, 0.0f, 0.0f}, 0.3f};

    // The astronaut's mirroring mesh (the visor) and the centre the cube map sees from.
    static constexpr unsigned int kVisorMesh = 14;
    static inline const glm::vec3 kReflectionCenter{0.0f, 1.04f, 1.39f};

    // The flight camera's start, and the astronaut camera inside the helmet, 0.03 behind
    // the reflection centre, looking out.
    static inline const glm::vec3 kFlightCameraStart{0.0f, 1.0f, 3.0f};
    static inline const glm::vec3 kAstronautCamera{0.0f, 1.04f, 1.36f};

    // The cameras' lens: field of view in degrees, near planes and far plane.
    static constexpr float kFieldOfView = 45.0f;
    static constexpr float kFlightNear = 0.1f;
    static constexpr float kAstronautNear = 0.001f;
    static constexpr float kFar = 1000.0f;
    // A cube face's planes; the near plane is tiny because the centre sits right on
    // the visor, inside the helmet.
    static constexpr float kCubeNear = 0.001f;
    static constexpr float kCubeFar = 100.0f;
};

} // namespace QORV
