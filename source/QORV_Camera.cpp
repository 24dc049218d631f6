// A free-flying first-person camera without roll. Orientation is three unit axes
// turned by GLM rotations (GLM takes radians; the camera speaks degrees), and the view
// matrix is rebuilt with lookAt after every change.
#include "QORV_Camera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace QORV
{

namespace
{

// Beyond this the view would be within about 18 degrees of straight up or down.
const double PitchLimit = 0.95;

glm::mat3 Rotation(float fAngle, const glm::vec3& v3Axis)
{
    return glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(fAngle), v3Axis));
}

} // namespace

glm::vec3 RotateVector(const glm::vec3& v3Vector, float fAngle, const glm::vec3& v3Axis)
{
    return Rotation(fAngle, v3Axis) * v3Vector;
}

Camera::Camera(float fFieldOfView, float fAspect, float fNear, float fFar)
    : m_v3Position(0.0f),
      m_v3Right(0.0f),
      m_v3Up(0.0f),
      m_v3Direction(0.0f),
      m_m4ViewMatrix(1.0f),
      m_m4ProjectionMatrix(1.0f)
{
    Reset(fFieldOfView, fAspect, fNear, fFar);
}

void Camera::Reset(float fFieldOfView, float fAspect, float fNear, float fFar)
{
    m_v3Position = glm::vec3(0.0f, 0.0f, 0.0f);
    m_v3Direction = glm::vec3(0.0f, 0.0f, -1.0f);
    m_v3Right = glm::vec3(1.0f, 0.0f, 0.0f);
    m_v3Up = glm::vec3(0.0f, 1.0f, 0.0f);
    UpdateViewMatrix();
    m_m4ProjectionMatrix = glm::perspective(glm::radians(fFieldOfView), fAspect, fNear, fFar);
}

void Camera::SetPosition(float fX, float fY, float fZ)
{
    m_v3Position = glm::vec3(fX, fY, fZ);
    UpdateViewMatrix();
}

void Camera::Translate(float fDX, float fDY, float fDZ)
{
    m_v3Position += glm::vec3(fDX, fDY, fDZ);
    UpdateViewMatrix();
}

void Camera::Move(float fForward, float fRight, float fUp)
{
    m_v3Position += fForward * m_v3Direction + fRight * m_v3Right + fUp * m_v3Up;
    UpdateViewMatrix();
}

void Camera::Yaw(float fAngle)
{
    const glm::mat3 m3Rotation = Rotation(fAngle, m_v3Up);
    m_v3Right = glm::normalize(m3Rotation * m_v3Right);
    m_v3Direction = glm::normalize(m3Rotation * m_v3Direction);
    UpdateViewMatrix();
}

void Camera::Pitch(float fAngle)
{
    const glm::vec3 v3Candidate = glm::normalize(Rotation(fAngle, m_v3Right) * m_v3Direction);
    const double dCandidateY = static_cast<double>(v3Candidate.y);
    const bool bAccepted = glm::dot(v3Candidate, m_v3Direction) > 0.0f && dCandidateY < PitchLimit &&
                           dCandidateY > -PitchLimit;
    if (!bAccepted)
    {
        return;
    }

    m_v3Direction = glm::normalize(RotateVector(m_v3Direction, fAngle, m_v3Right));
    // Turning up about itself leaves it where it is: the camera never rolls.
    m_v3Up = glm::normalize(RotateVector(m_v3Up, fAngle, m_v3Up));
    UpdateViewMatrix();
}

void Camera::UpdateViewMatrix()
{
    m_m4ViewMatrix = glm::lookAt(m_v3Position, m_v3Position + m_v3Direction, m_v3Up);
}

} // namespace QORV
