// Whether a bounding sphere may show on screen decides whether the cube map is drawn:
// a sphere called outside must really be outside, and one in doubt must be kept.
#include "QORV_ViewFrustum.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using QORV::ViewFrustum;

// A camera at the origin looking along -z: 45 degrees high, 1.6 wide, 0.1 to 1000.
glm::mat4 CameraViewProjection()
{
    const glm::mat4 m4Projection = glm::perspective(glm::radians(45.0f), 1.6f, 0.1f, 1000.0f);
    return m4Projection * glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

// How far right of the axis the left/right plane lies at depth d.
float HalfWidthAt(float fDepth)
{
    return fDepth * std::tan(glm::radians(22.5f)) * 1.6f;
}

struct SphereCase
{
    const char* pName;
    glm::vec4 v4Sphere;
    bool bMayShow;
};

TEST(ViewFrustum, CallsASphereOutsideOnlyWhenItIsWhollyBeyondAPlane)
{
    const float fEdge = HalfWidthAt(5.0f);
    // The right plane's normal, to place spheres at a known distance beyond it.
    const glm::vec3 v3RightNormal = glm::normalize(glm::vec3(5.0f, 0.0f, fEdge));
    const glm::vec3 v3OnRightPlane(fEdge, 0.0f, -5.0f);
    const SphereCase kCases[] = {
        {"in front", {0.0f, 0.0f, -5.0f, 0.1f}, true},
        {"behind the camera", {0.0f, 0.0f, 5.0f, 1.0f}, false},
        {"around the camera", {0.0f, 0.0f, 1.0f, 2.0f}, true},
        {"beyond the far plane", {0.0f, 0.0f, -1100.0f, 10.0f}, false},
        {"crossing the right edge", {fEdge + 0.05f, 0.0f, -5.0f, 0.1f}, true},
        {"right of the right edge", glm::vec4(v3OnRightPlane + 0.5f * v3RightNormal, 0.4f), false},
        // Outside by less than the margin: in doubt, drawn.
        {"touching the right edge", glm::vec4(v3OnRightPlane + 0.1001f * v3RightNormal, 0.1f), true},
        {"left of the left edge", {-fEdge - 1.0f, 0.0f, -5.0f, 0.5f}, false},
        {"above the top edge", {0.0f, 5.0f, -5.0f, 1.0f}, false},
        {"below the bottom edge", {0.0f, -5.0f, -5.0f, 1.0f}, false},
    };
    const ViewFrustum frustum(CameraViewProjection());
    for (const SphereCase& sphereCase : kCases)
        EXPECT_EQ(frustum.MayContain(sphereCase.v4Sphere), sphereCase.bMayShow) << sphereCase.pName;
}

TEST(ViewFrustum, BrokenMatricesHideNothing)
{
    const glm::vec4 v4Behind(0.0f, 0.0f, 5.0f, 1.0f);
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    for (const glm::mat4& m4Broken : {glm::mat4(0.0f), glm::mat4(fNaN)})
        EXPECT_TRUE(ViewFrustum(m4Broken).MayContain(v4Behind));
}

} // namespace
