// The models as the program imports them: mesh counts and order, the attributes
// the shaders read, winding and normals, and the places where the scene needs
// them to fit (sky box between the clipping planes, visor at the reflection centre,
// astronaut camera enclosed by the helmet).
#include "ArtFiles.h"
#include "ScenePlacement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace arttest;

namespace
{

glm::vec3 V(const aiVector3D& v)
{
    return glm::vec3(v.x, v.y, v.z);
}

glm::vec3 MeanPosition(const aiMesh* pMesh)
{
    glm::vec3 v3Sum(0.0f);
    for (unsigned i = 0; i < pMesh->mNumVertices; ++i)
        v3Sum += V(pMesh->mVertices[i]);
    // An average over vertices, not over area, so densely divided parts weigh more. The mesh needs
    // at least one vertex, or this divides by zero.
    return v3Sum / static_cast<float>(pMesh->mNumVertices);
}

// Fraction of triangles whose winding (counter-clockwise = front) agrees with the
// supplied vertex normals.
float WindingAgreement(const aiMesh* pMesh)
{
    unsigned nAgree = 0, nTotal = 0;
    for (unsigned f = 0; f < pMesh->mNumFaces; ++f)
    {
        const aiFace& face = pMesh->mFaces[f];
        const glm::vec3 a = V(pMesh->mVertices[face.mIndices[0]]);
        const glm::vec3 b = V(pMesh->mVertices[face.mIndices[1]]);
        const glm::vec3 c = V(pMesh->mVertices[face.mIndices[2]]);
        // The sum of the three corner normals gives the side the surface is meant to face. Only
        // the sign of the dot product below counts, so nothing is normalised.
        const glm::vec3 n = V(pMesh->mNormals[face.mIndices[0]]) + V(pMesh->mNormals[face.mIndices[1]]) +
                            V(pMesh->mNormals[face.mIndices[2]]);
        ++nTotal;
        // For (0,0,0), (1,0,0), (0,1,0) with normals along +z the product is 3; with two corners
        // swapped it is -3. A triangle without area gives 0 and counts as disagreeing.
        if (glm::dot(glm::cross(b - a, c - a), n) > 0.0f)
            ++nAgree;
    }
    // A mesh without faces scores 0 and so fails the caller's threshold instead of dividing by
    // zero.
    return nTotal == 0 ? 0.0f : static_cast<float>(nAgree) / nTotal;
}

// One row of the parameter table below. The mesh count is a lower bound, so a model may gain
// meshes without failing.
struct ModelCase
{
    const char* pFile;
    unsigned nMinMeshes;
};

// Adds nothing to its base; it ties the TEST_P body to the list of models, so that each model runs
// and fails as a test of its own.
class EveryModel : public testing::TestWithParam<ModelCase>
{
};

} // namespace

TEST_P(EveryModel, ImportsWithTrianglesUVsNormalsTangentsAndConsistentWinding)
{
    const ModelCase& c = GetParam();
    LoadedModel model = LoadModel(c.pFile);
    ASSERT_NE(model.pScene, nullptr) << c.pFile;
    ASSERT_GE(model.pScene->mNumMeshes, c.nMinMeshes) << c.pFile;
    for (unsigned m = 0; m < model.pScene->mNumMeshes; ++m)
    {
        const aiMesh* pMesh = model.pScene->mMeshes[m];
        SCOPED_TRACE(std::string(c.pFile) + " mesh " + std::to_string(m) + " " + pMesh->mName.C_Str());
        EXPECT_GT(pMesh->mNumFaces, 0u);
        // The field is a bit mask, so equality also rejects a mesh that mixes points or lines with
        // its triangles.
        EXPECT_EQ(pMesh->mPrimitiveTypes, static_cast<unsigned>(aiPrimitiveType_TRIANGLE));
        EXPECT_TRUE(pMesh->HasTextureCoords(0));
        EXPECT_TRUE(pMesh->HasNormals());
        EXPECT_TRUE(pMesh->HasTangentsAndBitangents());
        // Front faces agree with the normals: outward for solids, inward for the sky box.
        EXPECT_GT(WindingAgreement(pMesh), 0.99f);
        // Stops at the first bad vertex, so a mesh that is wrong throughout is reported once.
        for (unsigned i = 0; i < pMesh->mNumVertices; ++i)
            if (std::fabs(glm::length(V(pMesh->mNormals[i])) - 1.0f) > 0.01f || !std::isfinite(pMesh->mTangents[i].x))
            {
                ADD_FAILURE() << "bad normal or tangent at vertex " << i;
                break;
            }
    }
}

// The astronaut's minimum is kVisorMesh + 1 because kVisorMesh is an index that has to exist.
INSTANTIATE_TEST_SUITE_P(
    Art, EveryModel,
    testing::Values(ModelCase{"resources/models/skybox.obj", 6}, ModelCase{"resources/models/screenquad.obj", 1},
                    ModelCase{"resources/models/sphere.obj", 1}, ModelCase{"resources/models/earth.obj", 1},
                    ModelCase{"resources/models/moon.obj", 1}, ModelCase{"resources/models/kapsel.obj", 4},
                    ModelCase{"resources/models/astronaut_v2.obj", kVisorMesh + 1}));

TEST(SkyBoxModel, HasSixInwardFacesInTheOrderBottomTopRightLeftBackFront)
{
    LoadedModel model = LoadModel("resources/models/skybox.obj");
    ASSERT_NE(model.pScene, nullptr);
    ASSERT_EQ(model.pScene->mNumMeshes, 6u);
    // Directions from the box's centre to each face, in mesh order; the normals checked below
    // point the opposite way.
    const glm::vec3 kExpected[6] = {{0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (unsigned m = 0; m < 6; ++m)
    {
        const aiMesh* pMesh = model.pScene->mMeshes[m];
        const glm::vec3 v3Centre = MeanPosition(pMesh);
        // A cosine of 0.999 allows about 2.6 degrees between the face's direction and its axis.
        EXPECT_GT(glm::dot(glm::normalize(v3Centre), kExpected[m]), 0.999f) << "mesh " << m;
        for (unsigned i = 0; i < pMesh->mNumVertices; ++i)
            EXPECT_LT(glm::dot(V(pMesh->mNormals[i]), v3Centre), 0.0f) << "mesh " << m << " normal not inward";
    }
}

TEST(SkyBoxModel, LiesBetweenTheNearAndFarPlanesOfEveryCameraAndCubeFace)
{
    LoadedModel model = LoadModel("resources/models/skybox.obj");
    ASSERT_NE(model.pScene, nullptr);
    // The box comes nearest in the middle of a face and reaches farthest at a corner, so the two
    // are measured differently. A cube of half side 10 gives 10 and about 17.3; vertex distances
    // alone would give 17.3 for both.
    float fNearest = 1e30f, fFarthest = 0.0f;
    for (unsigned m = 0; m < model.pScene->mNumMeshes; ++m)
    {
        const aiMesh* pMesh = model.pScene->mMeshes[m];
        for (unsigned i = 0; i < pMesh->mNumVertices; ++i)
            fFarthest = std::max(fFarthest, glm::length(V(pMesh->mVertices[i])));
        // Each face is a plane; its distance from the centre is the nearest point.
        fNearest = std::min(fNearest, std::fabs(glm::dot(V(pMesh->mVertices[0]), glm::normalize(MeanPosition(pMesh)))));
    }
    // The box follows the camera, while cube faces are drawn from the reflection
    // centre; the flight keeps the camera within about 8 units of that centre.
    const float kCameraOffset = 8.0f;
    // A camera 8 units off the centre can bring a face 8 nearer and a corner 8 farther, so both
    // cube checks take the worst case. The last check needs no offset, since the box moves with
    // that camera.
    EXPECT_GT(fNearest - kCameraOffset, std::max(kFlightCameraNear, kCubeNear));
    EXPECT_LT(fFarthest + kCameraOffset, kCubeFar);
    EXPECT_LT(fFarthest, kFarPlane);
}

TEST(ScreenQuadModel, CoversClipSpaceCounterClockwiseWithUVsFromLowerLeft)
{
    LoadedModel model = LoadModel("resources/models/screenquad.obj");
    ASSERT_NE(model.pScene, nullptr);
    glm::vec2 v2Min(1e9f), v2Max(-1e9f);
    float fArea = 0.0f;
    for (unsigned m = 0; m < model.pScene->mNumMeshes; ++m)
    {
        const aiMesh* pMesh = model.pScene->mMeshes[m];
        for (unsigned i = 0; i < pMesh->mNumVertices; ++i)
        {
            const glm::vec3 p = V(pMesh->mVertices[i]);
            const glm::vec2 uv(pMesh->mTextureCoords[0][i].x, pMesh->mTextureCoords[0][i].y);
            // Strictly below 1, because a quad on the far plane would fail a less-than depth test
            // against a buffer cleared to 1.
            EXPECT_LT(p.z, 1.0f);
            EXPECT_GE(p.z, -1.0f);
            // The texture maps linearly: (-1,-1) -> (0,0), (1,1) -> (1,1).
            EXPECT_NEAR(uv.x, 0.5f * (p.x + 1.0f), 1e-4f);
            EXPECT_NEAR(uv.y, 0.5f * (p.y + 1.0f), 1e-4f);
            v2Min = glm::min(v2Min, glm::vec2(p));
            v2Max = glm::max(v2Max, glm::vec2(p));
        }
        for (unsigned f = 0; f < pMesh->mNumFaces; ++f)
        {
            const aiFace& face = pMesh->mFaces[f];
            const glm::vec3 a = V(pMesh->mVertices[face.mIndices[0]]), b = V(pMesh->mVertices[face.mIndices[1]]),
                            c = V(pMesh->mVertices[face.mIndices[2]]);
            // The z of the cross product is twice the area, positive when counter-clockwise. For
            // (-1,-1), (1,-1), (1,1) it is 4, so the triangle adds 2, half of the screen's 4.
            const float fSigned = 0.5f * glm::cross(b - a, c - a).z;
            EXPECT_GT(fSigned, 0.0f) << "triangle " << f << " is clockwise on screen";
            fArea += fSigned;
        }
    }
    // The bounds fix the outline and the area checks the filling: a hole would lower the sum below
    // 4 and an overlap would raise it.
    EXPECT_EQ(v2Min, glm::vec2(-1.0f));
    EXPECT_EQ(v2Max, glm::vec2(1.0f));
    EXPECT_NEAR(fArea, 4.0f, 1e-4f); // covered once, without overlap
}

TEST(AstronautModel, VisorIsAFrontCapCentredOnTheReflectionCentre)
{
    LoadedModel model = LoadModel(kAstronaut.pFile);
    ASSERT_NE(model.pScene, nullptr);
    ASSERT_GT(model.pScene->mNumMeshes, kVisorMesh);
    const aiMesh* pVisor = model.pScene->mMeshes[kVisorMesh];
    glm::vec3 v3Min, v3Max;
    MeshBounds(pVisor, v3Min, v3Max);
    // The middle of the bounds is used and not the mean vertex, so uneven subdivision cannot shift
    // it. Scale applies before position, as in WorldTriangles.
    const glm::vec3 v3Centre = kAstronaut.v3Position + kAstronaut.fScale * 0.5f * (v3Min + v3Max);
    EXPECT_NEAR(v3Centre.x, kReflectionCentre.x, 0.003f);
    EXPECT_NEAR(v3Centre.y, kReflectionCentre.y, 0.003f);
    EXPECT_NEAR(v3Centre.z, kReflectionCentre.z, 0.003f);
    // It faces forwards (+z), outwards.
    glm::vec3 v3MeanNormal(0.0f);
    for (unsigned i = 0; i < pVisor->mNumVertices; ++i)
        v3MeanNormal += V(pVisor->mNormals[i]);
    // The normals of a whole sphere would cancel out, while those of a cap add up along its axis.
    // The limit of 0.9 allows about 26 degrees off +z.
    EXPECT_GT(glm::normalize(v3MeanNormal).z, 0.9f);
}

TEST(AstronautModel, StandsAboutOneWorldUnitTallFacingPlusZ)
{
    LoadedModel model = LoadModel(kAstronaut.pFile);
    ASSERT_NE(model.pScene, nullptr);
    glm::vec3 v3Min(1e30f), v3Max(-1e30f);
    for (unsigned m = 0; m < model.pScene->mNumMeshes; ++m)
    {
        glm::vec3 a, b;
        MeshBounds(model.pScene->mMeshes[m], a, b);
        v3Min = glm::min(v3Min, a);
        v3Max = glm::max(v3Max, b);
    }
    // The position drops out of a difference, so only the scale is applied.
    const glm::vec3 v3Size = kAstronaut.fScale * (v3Max - v3Min);
    EXPECT_GT(v3Size.y, 1.0f);
    EXPECT_LT(v3Size.y, 1.2f);
    // Feet at the model's origin height; the flight passes close by, so the body stays slim.
    EXPECT_NEAR(v3Min.y, 0.0f, 0.5f);
    // Takes the larger reach to either side of the model's own axis, so a lopsided body cannot
    // pass on its average width. The reach is in world units, while the foot height above is left
    // in model units.
    EXPECT_LT(kAstronaut.fScale * std::max(-v3Min.x, v3Max.x), 0.3f);
}

TEST(AstronautModel, HelmetEnclosesTheAstronautCameraBeyondItsNearPlane)
{
    LoadedModel model = LoadModel(kAstronaut.pFile);
    ASSERT_NE(model.pScene, nullptr);
    ASSERT_GT(model.pScene->mNumMeshes, kVisorMesh);
    // Each triangle keeps its mesh index, so that the ray test can say which mesh it met first.
    std::vector<std::pair<unsigned, Triangle>> vTriangles;
    for (unsigned m = 0; m < model.pScene->mNumMeshes; ++m)
        for (const Triangle& t : WorldTriangles(model.pScene->mMeshes[m], kAstronaut.v3Position, kAstronaut.fScale))
            vTriangles.emplace_back(m, t);

    float fNearest = 1e30f;
    for (const auto& [m, t] : vTriangles)
        fNearest = std::min(fNearest, glm::length(ClosestPointOnTriangle(kAstronautCamera, t) - kAstronautCamera));
    // Twice the near distance leaves room for the near plane's corners, which lie farther from the
    // eye than its middle.
    EXPECT_GT(fNearest, 2.0f * kAstronautCameraNear);

    // Every ray from the camera meets the model, and what it meets first is behind
    // the camera's culled back faces: looking forward it is the visor.
    const glm::vec3 kDirections[] = {{0, 0, 1},           {0, 0, -1}, {1, 0, 0},          {-1, 0, 0},
                                     {0, 1, 0},           {0, -1, 0}, {0.5f, 0.5f, 0.7f}, {-0.5f, -0.5f, 0.7f},
                                     {0.6f, -0.3f, -0.7f}};
    for (glm::vec3 d : kDirections)
    {
        // With a direction of unit length, dist comes out in world units and can be held against
        // the 0.2 limit.
        d = glm::normalize(d);
        float fBest = 1e30f, fBestDet = 0.0f;
        unsigned nBestMesh = 999;
        for (const auto& [m, t] : vTriangles)
        {
            // Möller-Trumbore.
            const glm::vec3 e1 = t.b - t.a, e2 = t.c - t.a, p = glm::cross(d, e2);
            // The sign tells which side the ray meets: positive for a front face, negative for a
            // back face. A triangle facing +z, with edges (1,0,0) and (0,1,0), gives -1 for a ray
            // along +z.
            const float det = glm::dot(e1, p);
            // A ray nearly parallel to the triangle would divide by almost zero below.
            if (std::fabs(det) < 1e-12f)
                continue;
            const glm::vec3 s = kAstronautCamera - t.a;
            // u and v are the weights of corners b and c at the hit point. Dividing by the signed
            // det makes them right for both facings.
            const float u = glm::dot(s, p) / det;
            const glm::vec3 q = glm::cross(s, e1);
            const float v = glm::dot(d, q) / det;
            const float dist = glm::dot(e2, q) / det;
            // The edges count as hits, so a ray through a seam is not lost between two triangles;
            // dist > 0 drops surfaces behind the camera.
            if (u >= 0 && v >= 0 && u + v <= 1 && dist > 0 && dist < fBest)
            {
                fBest = dist;
                // Kept with the nearest hit, so the facing judged below is that of the surface
                // seen first.
                fBestDet = det;
                nBestMesh = m;
            }
        }
        // A ray that meets nothing leaves fBest at 1e30 and fails here.
        EXPECT_LT(fBest, 0.2f) << "ray " << d.x << "," << d.y << "," << d.z << " escapes the helmet";
        // Seen from inside, the surface met first turns its back to the camera, so it is culled.
        EXPECT_LT(fBestDet, 0.0f) << "ray " << d.x << "," << d.y << "," << d.z << " meets a front face";
        // Of the directions above, only straight ahead qualifies; the slanted forward ones have a
        // z of about 0.7 once normalised.
        if (d.z > 0.99f)
        {
            EXPECT_EQ(nBestMesh, kVisorMesh);
        }
    }
}

TEST(CapsuleModel, StaysClearOfTheAstronaut)
{
    LoadedModel capsule = LoadModel(kCapsule.pFile);
    LoadedModel astronaut = LoadModel(kAstronaut.pFile);
    ASSERT_NE(capsule.pScene, nullptr);
    ASSERT_NE(astronaut.pScene, nullptr);
    // Scaling the two corners of the bounds is enough because a placement has no rotation; a
    // negative scale would swap them.
    auto WorldBounds = [](const aiScene* pScene, const Placement& place, glm::vec3& lo, glm::vec3& hi) {
        lo = glm::vec3(1e30f);
        hi = glm::vec3(-1e30f);
        for (unsigned m = 0; m < pScene->mNumMeshes; ++m)
        {
            glm::vec3 a, b;
            MeshBounds(pScene->mMeshes[m], a, b);
            lo = glm::min(lo, place.v3Position + place.fScale * a);
            hi = glm::max(hi, place.v3Position + place.fScale * b);
        }
    };
    glm::vec3 cLo, cHi, aLo, aHi;
    WorldBounds(capsule.pScene, kCapsule, cLo, cHi);
    WorldBounds(astronaut.pScene, kAstronaut, aLo, aHi);
    // Boxes overlap only if their ranges do on all three axes, so one axis with a gap settles it.
    // Separate boxes mean separate models, though the reverse need not hold.
    const bool bOverlap = cLo.x < aHi.x && aLo.x < cHi.x && cLo.y < aHi.y && aLo.y < cHi.y && cLo.z < aHi.z &&
                          aLo.z < cHi.z;
    EXPECT_FALSE(bOverlap) << "capsule z " << cLo.z << ".." << cHi.z << ", astronaut z " << aLo.z << ".." << aHi.z;
}

// The earth's texture coordinates spend most of the map on the part the flight looks
// down on (the model's top, +y) and cover the map once without overlap.
TEST(EarthModel, GivesTheGroundUnderTheFlightMostOfTheMap)
{
    LoadedModel model = LoadModel("resources/models/earth.obj");
    ASSERT_NE(model.pScene, nullptr);
    const aiMesh* pMesh = model.pScene->mMeshes[0];
    ASSERT_TRUE(pMesh->HasTextureCoords(0));
    // Summed in double, so that many small triangles do not lose their share to rounding.
    double fMapArea = 0.0, fSurface = 0.0, fTopMap = 0.0, fTopSurface = 0.0;
    for (unsigned f = 0; f < pMesh->mNumFaces; ++f)
    {
        const aiFace& face = pMesh->mFaces[f];
        ASSERT_EQ(face.mNumIndices, 3u);
        glm::vec3 p[3];
        glm::vec2 t[3];
        for (int k = 0; k < 3; ++k)
        {
            p[k] = V(pMesh->mVertices[face.mIndices[k]]);
            const aiVector3D& uv = pMesh->mTextureCoords[0][face.mIndices[k]];
            t[k] = glm::vec2(uv.x, uv.y);
        }
        const double fArea = 0.5 * glm::length(glm::cross(p[1] - p[0], p[2] - p[0]));
        const glm::vec2 e1 = t[1] - t[0], e2 = t[2] - t[0];
        // The absolute value counts mirrored triangles as well, so overlapping parts push the
        // total above 1, the area of the whole map.
        const double fUV = 0.5 * std::fabs(e1.x * e2.y - e1.y * e2.x);
        fMapArea += fUV;
        fSurface += fArea;
        // Within about 10 degrees of the top.
        if (glm::normalize((p[0] + p[1] + p[2]) / 3.0f).y > 0.985f)
        {
            fTopMap += fUV;
            fTopSurface += fArea;
        }
    }
    EXPECT_NEAR(fMapArea, 1.0, 0.01);
    // Guards the division below in case no triangle falls within the cap.
    ASSERT_GT(fTopSurface, 0.0);
    // Compares map area per surface area at the top with the average: a cap with 1 percent of the
    // surface has to hold more than 10 percent of the map.
    EXPECT_GT(fTopMap / fTopSurface, 10.0 * fMapArea / fSurface);
}

// The neck ring sits on the torso without the two surfaces crossing, so no pixel
// sees both at one depth and the order they are drawn in cannot matter.
TEST(AstronautModel, NeckRingSitsAboveTheTorsosTop)
{
    LoadedModel model = LoadModel(kAstronaut.pFile);
    ASSERT_NE(model.pScene, nullptr);
    ASSERT_GT(model.pScene->mNumMeshes, kVisorMesh);
    const aiMesh* pTorso = model.pScene->mMeshes[1];
    const aiMesh* pNeckRing = model.pScene->mMeshes[11];
    // The meshes are picked by fixed index, so the names are checked first; a changed order then
    // fails here and not as a puzzling height.
    ASSERT_STREQ(pTorso->mName.C_Str(), "Torso");
    ASSERT_STREQ(pNeckRing->mName.C_Str(), "NeckRing");
    glm::vec3 v3TorsoMin, v3TorsoMax, v3RingMin, v3RingMax;
    MeshBounds(pTorso, v3TorsoMin, v3TorsoMax);
    MeshBounds(pNeckRing, v3RingMin, v3RingMax);
    // Both meshes share one placement, so model space will do. With the torso's highest point
    // below the ring's lowest, a level plane separates them.
    EXPECT_LT(v3TorsoMax.y, v3RingMin.y);
}
