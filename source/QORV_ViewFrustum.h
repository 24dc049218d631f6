// The six planes of a view-projection matrix's frustum, for telling whether a
// bounding sphere can show on screen at all. The test is conservative: a sphere is
// called outside only when it lies wholly beyond one plane by more than a margin, so
// rounding can never hide something that is seen.
#pragma once

#include <glm/glm.hpp>

namespace QORV
{

class ViewFrustum
{
public:
    explicit ViewFrustum(const glm::mat4& m4ViewProjection);

    // v4Sphere: xyz the world-space centre, w the radius.
    bool MayContain(glm::vec4 v4Sphere) const;

private:
    // Normalised, normals pointing inwards: left, right, bottom, top, near, far.
    glm::vec4 m_av4Planes[6];
};

} // namespace QORV
