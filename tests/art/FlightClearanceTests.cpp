// The scripted flight against the models: integrating the timeline's moves frame
// by frame, the flight camera never comes closer than a safety margin to any
// model, so it never clips into the astronaut, the capsule, the earth or the moon.
#include "ArtFiles.h"
#include "QORV_FlightTimeline.h"
#include "ScenePlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace arttest;

namespace
{

// Camera positions of one loop at 60 frames per second, from the program's own
// timeline. Only its translations move the camera; each row acts while
// from < t < to, with t the clock after the frame's delta is added.
std::vector<glm::vec3> FlightPositions()
{
    const double kDelta = 1.0 / 60.0;
    std::vector<glm::vec3> vPositions{kFlightCameraStart};
    glm::dvec3 p(kFlightCameraStart);
    for (double t = kDelta; t <= QORV::FlightTimeline::kLoopSeconds + kDelta; t += kDelta)
    {
        for (const QORV::FlightSegment& segment : QORV::FlightTimeline::kSegments)
            if (segment.IsActive(t))
                p += segment.TranslationPerSecond() * kDelta;
        vPositions.push_back(glm::vec3(p));
    }
    return vPositions;
}

struct Nearest
{
    float fDistance = 1e30f;
    size_t nFrame = 0;
    unsigned nMesh = 0;
};

Nearest NearestApproach(const Placement& place, const std::vector<glm::vec3>& vPath, float fMargin)
{
    Nearest nearest;
    LoadedModel model = LoadModel(place.pFile);
    EXPECT_NE(model.pScene, nullptr) << place.pFile;
    if (model.pScene == nullptr)
        return nearest;
    for (unsigned m = 0; m < model.pScene->mNumMeshes; ++m)
    {
        for (const Triangle& t : WorldTriangles(model.pScene->mMeshes[m], place.v3Position, place.fScale))
        {
            // Skip triangles whose bounding sphere is far from every camera position quickly.
            const glm::vec3 c = (t.a + t.b + t.c) / 3.0f;
            const float r = std::max(glm::length(t.a - c), std::max(glm::length(t.b - c), glm::length(t.c - c)));
            for (size_t i = 0; i < vPath.size(); ++i)
            {
                const float fCentre = glm::length(vPath[i] - c);
                if (fCentre - r > std::min(nearest.fDistance, 4.0f * fMargin))
                    continue;
                const float d = glm::length(ClosestPointOnTriangle(vPath[i], t) - vPath[i]);
                if (d < nearest.fDistance)
                    nearest = Nearest{d, i, m};
            }
        }
    }
    return nearest;
}

} // namespace

TEST(FlightPath, KeepsClearOfEveryModel)
{
    const std::vector<glm::vec3> vPath = FlightPositions();
    // The path as the timeline defines it ends where the loop wraps.
    ASSERT_NEAR(vPath.back().z, -1.9f, 0.05f);
    const float kMargin = 0.05f;
    for (const Placement* pPlace : {&kAstronaut, &kCapsule, &kEarth, &kMoon})
    {
        const Nearest n = NearestApproach(*pPlace, vPath, kMargin);
        const glm::vec3 p = vPath[n.nFrame];
        if (n.fDistance < 1e29f)
            std::printf("%s: nearest approach %.3f at t = %.2f s\n", pPlace->pFile, n.fDistance, n.nFrame / 60.0);
        else
            std::printf("%s: never within %.2f\n", pPlace->pFile, 4.0f * kMargin);
        EXPECT_GE(n.fDistance, kMargin) << pPlace->pFile << " mesh " << n.nMesh << " at t = " << n.nFrame / 60.0
                                        << " s, camera (" << p.x << ", " << p.y << ", " << p.z << ")";
    }
}
