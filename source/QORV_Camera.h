// A free-flying first-person camera without roll. It keeps its own axes and is
// steered only by small relative turns and moves (plus one absolute placement); the
// up axis never tilts, so yaw always turns about the world vertical and a pitch that
// would come too close to straight up or down is refused rather than clamped.
#pragma once

#include <glm/glm.hpp>

namespace QORV
{

class Camera
{
public:
    // Angles in degrees, distances in scene units.
    Camera(float fFieldOfView, float fAspect, float fNear, float fFar);

    // Back to the origin, looking along -z with +y up, with a new projection.
    void Reset(float fFieldOfView, float fAspect, float fNear, float fFar);

    void SetPosition(float fX, float fY, float fZ);

    // Along the world axes.
    void Translate(float fDX, float fDY, float fDZ);

    // Along the camera's own direction, right and up axes.
    void Move(float fForward, float fRight, float fUp);

    // Positive turns left, about the up axis.
    void Yaw(float fAngle);

    // Positive tilts up, about the right axis. Does nothing if the turn is a right
    // angle or more, or would leave the view within about 18 degrees of vertical.
    void Pitch(float fAngle);

    glm::vec3 GetPosition() const { return m_v3Position; }
    glm::mat4 GetViewMatrix() const { return m_m4ViewMatrix; }
    glm::mat4 GetProjectionMatrix() const { return m_m4ProjectionMatrix; }

private:
    void UpdateViewMatrix();

    glm::vec3 m_v3Position;
    glm::vec3 m_v3Right;
    glm::vec3 m_v3Up;
    glm::vec3 m_v3Direction;
    glm::mat4 m_m4ViewMatrix;
    glm::mat4 m_m4ProjectionMatrix;
};

// v turned by fAngle degrees about v3Axis (which need not be of unit length).
glm::vec3 RotateVector(const glm::vec3& v3Vector, float fAngle, const glm::vec3& v3Axis);

} // namespace QORV
