#include "QORV_ViewFrustum.h"

namespace QORV
{

namespace
{
// Part of the radius, and a distance in world units, added to every sphere: far
// more than the float rounding of the planes, far less than anything on screen.
const float kRelativeMargin = 1e-3f;
const float kAbsoluteMargin = 1e-3f;
} // namespace

ViewFrustum::ViewFrustum(const glm::mat4& m4ViewProjection)
{
    // A clip-space point is inside when -w <= x, y, z <= w: each plane is the fourth
    // row of the matrix plus or minus one of the first three.
    const glm::mat4 m4Rows = glm::transpose(m4ViewProjection);
    for (int i = 0; i < 3; ++i)
    {
        m_av4Planes[2 * i] = m4Rows[3] + m4Rows[i];
        m_av4Planes[2 * i + 1] = m4Rows[3] - m4Rows[i];
    }
    for (glm::vec4& v4Plane : m_av4Planes)
    {
        const float fLength = glm::length(glm::vec3(v4Plane));
        // A degenerate plane decides nothing: it lets every sphere through.
        v4Plane = fLength > 0.0f ? v4Plane / fLength : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

bool ViewFrustum::MayContain(glm::vec4 v4Sphere) const
{
    const glm::vec4 v4Centre(glm::vec3(v4Sphere), 1.0f);
    const float fReach = v4Sphere.w * (1.0f + kRelativeMargin) + kAbsoluteMargin;
    for (const glm::vec4& v4Plane : m_av4Planes)
    {
        // NaN compares false: a broken matrix never hides the sphere.
        if (glm::dot(v4Plane, v4Centre) < -fReach)
            return false;
    }
    return true;
}

} // namespace QORV
