// The camera's pose read back through its view matrix: its rows are the right and up
// axes and the reversed viewing direction, so no test needs more than the getters.
#include "QORV_Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

using namespace QORV;

namespace
{

// glm indexes a matrix as [column][row], so a row is gathered by keeping the second index fixed.
glm::vec3 RightOf(const Camera& camera)
{
    const glm::mat4 m4View = camera.GetViewMatrix();
    return glm::vec3(m4View[0][0], m4View[1][0], m4View[2][0]);
}

// This is the camera's own up axis, which tilts with pitch; it equals +y only while the camera is
// level.
glm::vec3 UpOf(const Camera& camera)
{
    const glm::mat4 m4View = camera.GetViewMatrix();
    return glm::vec3(m4View[0][1], m4View[1][1], m4View[2][1]);
}

// The third row points from the scene back towards the eye, hence the minus sign: an identity view
// gives (0, 0, -1).
glm::vec3 DirectionOf(const Camera& camera)
{
    const glm::mat4 m4View = camera.GetViewMatrix();
    return -glm::vec3(m4View[0][2], m4View[1][2], m4View[2][2]);
}

// Comparing bytes is stricter than ==, since it also tells -0 from +0. It shows up a change in
// even the last bit, which a tolerance would hide.
bool BitIdentical(const glm::mat4& m4A, const glm::mat4& m4B)
{
    return std::memcmp(&m4A, &m4B, sizeof(glm::mat4)) == 0;
}

double Sin(double dDegrees)
{
    return std::sin(dDegrees * M_PI / 180.0);
}

double Cos(double dDegrees)
{
    return std::cos(dDegrees * M_PI / 180.0);
}

// The tolerance is absolute and applies to each component by itself. At values near 1, 1e-5 is
// about 84 steps of a float, enough for the rounding of a few rotations.
void ExpectNear(const glm::vec3& v3Actual, const glm::vec3& v3Expected, float fTolerance = 1e-5f)
{
    EXPECT_NEAR(v3Actual.x, v3Expected.x, fTolerance);
    EXPECT_NEAR(v3Actual.y, v3Expected.y, fTolerance);
    EXPECT_NEAR(v3Actual.z, v3Expected.z, fTolerance);
}

TEST(Camera, FreshCameraLooksDownMinusZWithTheGivenPerspective)
{
    struct Case
    {
        float fFieldOfView, fAspect, fNear, fFar;
    };
    // The second case stretches far to near to a ratio of a million. The third is easy to check by
    // hand: the tangent is 1, so both scales are 1, and the depth entries are -11/9 and -20/9.
    const Case aCases[] = {{45.0f, 1.6f, 0.1f, 1000.0f}, {45.0f, 1.6f, 0.001f, 1000.0f}, {90.0f, 1.0f, 1.0f, 10.0f}};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.fFieldOfView);
        SCOPED_TRACE(c.fNear);
        const Camera camera(c.fFieldOfView, c.fAspect, c.fNear, c.fFar);
        EXPECT_EQ(camera.GetPosition(), glm::vec3(0.0f));
        // Plain equality is used here because it accepts a -0 where the identity has 0.
        EXPECT_EQ(camera.GetViewMatrix(), glm::mat4(1.0f)) << "at the origin looking along -z with +y up";

        // The field of view is the full vertical angle, so dividing by 360 gives half of it in
        // radians. For 45 degrees the tangent is 0.414, which makes the vertical scale 2.414 and,
        // at aspect 1.6, the horizontal scale 1.509.
        const double dT = std::tan(c.fFieldOfView * M_PI / 360.0);
        glm::dmat4 m4Expected(0.0);
        m4Expected[0][0] = 1.0 / (c.fAspect * dT);
        m4Expected[1][1] = 1.0 / dT;
        // These entries map the near plane to depth -1 and the far plane to +1 after the division
        // by w, which the -1 in [2][3] sets to -z.
        m4Expected[2][2] = -(double(c.fFar) + c.fNear) / (double(c.fFar) - c.fNear);
        m4Expected[2][3] = -1.0;
        m4Expected[3][2] = -2.0 * c.fFar * c.fNear / (double(c.fFar) - c.fNear);
        const glm::mat4 m4Projection = camera.GetProjectionMatrix();
        for (int iColumn = 0; iColumn < 4; ++iColumn)
        {
            for (int iRow = 0; iRow < 4; ++iRow)
            {
                // The allowance is relative for entries larger than 1 and absolute for the rest,
                // so expected zeros can be compared too.
                EXPECT_NEAR(m4Projection[iColumn][iRow], m4Expected[iColumn][iRow],
                            1e-5 * std::max(1.0, std::abs(m4Expected[iColumn][iRow])))
                    << "[" << iColumn << "][" << iRow << "]";
            }
        }
    }
}

TEST(Camera, ResetReturnsToTheFreshPoseExactly)
{
    const Camera fresh(45.0f, 1.6f, 0.1f, 1000.0f);
    // The lens and the pose both start out different from the fresh camera's, so anything Reset
    // left behind would show in one of the comparisons.
    Camera camera(60.0f, 1.0f, 1.0f, 50.0f);
    camera.SetPosition(1.0f, 2.0f, 3.0f);
    camera.Yaw(33.0f);
    camera.Pitch(-20.0f);
    camera.Move(0.5f, 0.25f, 1.0f);

    camera.Reset(45.0f, 1.6f, 0.1f, 1000.0f);
    EXPECT_EQ(camera.GetPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(BitIdentical(camera.GetViewMatrix(), fresh.GetViewMatrix()));
    EXPECT_TRUE(BitIdentical(camera.GetProjectionMatrix(), fresh.GetProjectionMatrix()));
}

// Positive angles turn left (counter-clockwise seen from above).
TEST(Camera, YawTurnsDirectionAndRightAboutTheVertical)
{
    struct Case
    {
        float fAngle;
        glm::vec3 v3Direction;
        glm::vec3 v3Right;
    };
    // Right is the direction crossed with +y. A turn of 90 degrees takes the direction from -z to
    // -x, and right from +x to -z.
    const Case aCases[] = {
        {180.0f, {0, 0, 1}, {-1, 0, 0}},
        {90.0f, {-1, 0, 0}, {0, 0, -1}},
        {-90.0f, {1, 0, 0}, {0, 0, 1}},
        {30.0f, {float(-Sin(30)), 0, float(-Cos(30))}, {float(Cos(30)), 0, float(-Sin(30))}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.fAngle);
        Camera camera(45.0f, 1.6f, 0.1f, 1000.0f);
        camera.Yaw(c.fAngle);
        ExpectNear(DirectionOf(camera), c.v3Direction);
        ExpectNear(RightOf(camera), c.v3Right);
        ExpectNear(UpOf(camera), glm::vec3(0, 1, 0));
    }
}

// Two separate rules are exercised. 120 and 180 degrees would end at heights of 0.866 and 0,
// inside the height limit, so they must be refused for the size of the angle itself; 72 degrees is
// refused for the height it reaches.
TEST(Camera, PitchIsRefusedAtARightAngleOrNearTheVertical)
{
    struct Case
    {
        float fAngle;
        bool bAccepted;
    };
    // sin 71 = 0.946 is inside the limit of 0.95, sin 72 = 0.951 outside.
    const Case aCases[] = {
        {90.0f, false},  {-90.0f, false}, {120.0f, false}, {180.0f, false}, {72.0f, false},
        {-72.0f, false}, {71.0f, true},   {-71.0f, true},  {30.0f, true},   {-30.0f, true},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.fAngle);
        Camera camera(45.0f, 1.6f, 0.1f, 1000.0f);
        camera.SetPosition(0.0f, 1.0f, 3.0f);
        // After the yaw the right axis is no longer world x, so a pitch about a fixed world axis
        // would fail the checks below.
        camera.Yaw(25.0f);
        const glm::mat4 m4Before = camera.GetViewMatrix();
        const glm::vec3 v3Before = DirectionOf(camera);
        const glm::vec3 v3RightBefore = RightOf(camera);

        camera.Pitch(c.fAngle);
        if (c.bAccepted)
        {
            // Tilted about the right axis: up by the angle, heading kept.
            EXPECT_NEAR(DirectionOf(camera).y, Sin(c.fAngle), 1e-5);
            // The camera started level, so this dot product is the cosine of the whole turn.
            // Together with the height above it rules out a sideways swing: for 30 degrees the two
            // are 0.866 and 0.5.
            EXPECT_NEAR(glm::dot(DirectionOf(camera), v3Before), Cos(c.fAngle), 1e-5);
            ExpectNear(RightOf(camera), v3RightBefore);
        }
        else
        {
            // A refused pitch leaves the view as it was; it is not cut down to the largest angle
            // allowed.
            EXPECT_TRUE(BitIdentical(camera.GetViewMatrix(), m4Before));
        }
    }
}

// The limit is compared in double precision: a candidate whose single-precision y
// equals 0.95f (just below 0.95) is still accepted.
TEST(Camera, PitchLimitComparesInDoublePrecision)
{
    const glm::vec3 v3Level(0.0f, 0.0f, -1.0f);
    const glm::vec3 v3Right(1.0f, 0.0f, 0.0f);
    // The sine passes 0.95 near 71.805 degrees, so the search is bracketed closely. One float step
    // of the angle changes the sine by about 4e-8, less than the spacing of floats near 0.95,
    // which lets the walk land on 0.95f.
    float fAngle = 71.80f;
    while (fAngle < 71.81f && glm::normalize(RotateVector(v3Level, fAngle, v3Right)).y != 0.95f)
    {
        fAngle = std::nextafter(fAngle, 90.0f);
    }
    // The loop can also end at its upper bound, and then the angle would not be the borderline
    // case this test is about.
    ASSERT_EQ(glm::normalize(RotateVector(v3Level, fAngle, v3Right)).y, 0.95f);

    Camera camera(45.0f, 1.6f, 0.1f, 1000.0f);
    const glm::mat4 m4Before = camera.GetViewMatrix();
    camera.Pitch(fAngle);
    // The candidate lies about 1.2e-8 below 0.95, a gap that exists only in double; against 0.95f
    // it would compare as equal.
    EXPECT_FALSE(BitIdentical(camera.GetViewMatrix(), m4Before)) << "pitch by " << fAngle << " refused";
}

TEST(Camera, RepeatedPitchStopsAtSeventyDegreesWithoutCreeping)
{
    for (float fSign : {1.0f, -1.0f})
    {
        SCOPED_TRACE(fSign > 0 ? "up" : "down");
        Camera camera(45.0f, 1.6f, 0.1f, 1000.0f);
        for (int iStep = 1; iStep <= 7; ++iStep)
        {
            camera.Pitch(fSign * 10.0f);
            EXPECT_NEAR(DirectionOf(camera).y, fSign * Sin(10.0 * iStep), 1e-5) << "step " << iStep;
        }
        const glm::mat4 m4AtSeventy = camera.GetViewMatrix();
        // From 70 degrees these steps would reach 80, 75 and 72.5, with sines 0.985, 0.966 and
        // 0.954, all beyond 0.95. Each must be refused whole, however small it is.
        for (float fStep : {10.0f, 10.0f, 5.0f, 2.5f})
        {
            camera.Pitch(fSign * fStep);
            EXPECT_TRUE(BitIdentical(camera.GetViewMatrix(), m4AtSeventy)) << "pitch by " << fStep;
        }
    }
}

TEST(Camera, MoveUpIsStraightUpWhateverTheDirection)
{
    const std::function<void(Camera&)> aTurns[] = {
        [](Camera&) {},
        [](Camera& c) { c.Pitch(40.0f); },
        [](Camera& c) {
            c.Yaw(123.0f);
            c.Pitch(-60.0f);
        },
    };
    for (const auto& turn : aTurns)
    {
        Camera camera(45.0f, 1.6f, 0.1f, 1000.0f);
        camera.SetPosition(0.5f, 1.0f, 3.0f);
        turn(camera);
        // The third argument moves along world y. Along the camera's own up axis, a pitch of 40
        // degrees would raise it by only 0.77 and push it 0.64 along z.
        camera.Move(0.0f, 0.0f, 1.0f);
        ExpectNear(camera.GetPosition(), glm::vec3(0.5f, 2.0f, 3.0f));
    }
}

TEST(Camera, MoveFollowsTheTiltedDirectionAndRightAxis)
{
    Camera camera(45.0f, 1.6f, 0.1f, 1000.0f);
    camera.SetPosition(0.0f, 1.0f, 3.0f);
    camera.Pitch(30.0f);
    camera.Move(1.0f, 0.0f, 0.0f);
    ExpectNear(camera.GetPosition(), glm::vec3(0.0f, 1.0f + float(Sin(30)), 3.0f - float(Cos(30))));

    camera.Yaw(90.0f); // right now points along -z
    // Two units to the right now lower z from 2.134 to 0.134, while the height gained by the
    // tilted forward move stays.
    camera.Move(0.0f, 2.0f, 0.0f);
    ExpectNear(camera.GetPosition(), glm::vec3(0.0f, 1.0f + float(Sin(30)), 1.0f - float(Cos(30))));
}

// After any change the view is lookAt from the current position: the position maps
// to the eye-space origin and the axes stay orthonormal.
TEST(Camera, ViewFollowsEveryOperation)
{
    struct Step
    {
        const char* pName;
        std::function<void(Camera&)> apply;
        glm::vec3 v3Position;
    };
    // The steps build on one another, so each position is the one expected after all steps so far.
    // Translate adds along world axes whatever the heading, whereas after the half turn Move goes
    // forward along +z and right along -x. The last step stays level despite the pitch, because
    // the right axis is horizontal.
    const Step aSteps[] = {
        {"SetPosition", [](Camera& c) { c.SetPosition(0.0f, 1.04f, 1.36f); }, {0.0f, 1.04f, 1.36f}},
        {"Yaw", [](Camera& c) { c.Yaw(180.0f); }, {0.0f, 1.04f, 1.36f}},
        {"Translate", [](Camera& c) { c.Translate(1.0f, -2.0f, 0.5f); }, {1.0f, -0.96f, 1.86f}},
        {"Move", [](Camera& c) { c.Move(1.0f, 0.0f, 0.0f); }, {1.0f, -0.96f, 2.86f}},
        {"Pitch", [](Camera& c) { c.Pitch(-45.0f); }, {1.0f, -0.96f, 2.86f}},
        {"Move", [](Camera& c) { c.Move(0.0f, 1.0f, 0.0f); }, {0.0f, -0.96f, 2.86f}},
    };
    Camera camera(45.0f, 1.6f, 0.1f, 1000.0f);
    for (const Step& step : aSteps)
    {
        SCOPED_TRACE(step.pName);
        step.apply(camera);
        ExpectNear(camera.GetPosition(), step.v3Position);
        // A step that changed the position without rebuilding the view would leave this point away
        // from the origin.
        const glm::vec4 v4Eye = camera.GetViewMatrix() * glm::vec4(camera.GetPosition(), 1.0f);
        ExpectNear(glm::vec3(v4Eye), glm::vec3(0.0f));
        EXPECT_NEAR(glm::dot(RightOf(camera), DirectionOf(camera)), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(DirectionOf(camera)), 1.0f, 1e-5f);
    }
}

TEST(Camera, RotateVectorTakesDegreesAboutAnyLengthOfAxis)
{
    // Axes of length 5 and 0.1 must turn the vector by the same angle as a unit axis would, and
    // the turn is right-handed: +x goes to +y about +z. In the last case the vector lies along the
    // axis and must keep its length of 2.
    ExpectNear(RotateVector(glm::vec3(1, 0, 0), 90.0f, glm::vec3(0, 0, 5)), glm::vec3(0, 1, 0));
    ExpectNear(RotateVector(glm::vec3(0, 0, -1), 180.0f, glm::vec3(0, 0.1f, 0)), glm::vec3(0, 0, 1));
    ExpectNear(RotateVector(glm::vec3(0, 2, 0), 37.0f, glm::vec3(0, 1, 0)), glm::vec3(0, 2, 0));
}

} // namespace
