// Which meshes may touch: the triangle test against hand-placed pairs, and whole meshes
// whose boxes meet while their surfaces keep apart, as a ring round a rod does.
#include "QORV_MeshContacts.h"

#include <gtest/gtest.h>

#include <cmath>

using QORV::MeshContacts;

namespace
{

using Triangle = MeshContacts::Triangle;

Triangle Moved(Triangle t, glm::vec3 v3By)
{
    for (glm::vec3& v : t)
        v += v3By;
    return t;
}

// The unit right triangle in the plane z = 0.
const Triangle kFloor = {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)};

struct TrianglePair
{
    const char* pWhat;
    Triangle other;
    float fNearest; // the distance between the two, by hand
};

const TrianglePair kPairs[] = {
    {"above the face, parallel", Moved(kFloor, glm::vec3(0, 0, 0.1f)), 0.1f},
    {"a vertex over the face",
     {glm::vec3(0.2f, 0.2f, 0.05f), glm::vec3(0.3f, 0.2f, 1), glm::vec3(0.2f, 0.3f, 1)},
     0.05f},
    {"a vertex below it, off its edge",
     {glm::vec3(0.5f, -1, -0.03f), glm::vec3(0.5f, -0.5f, -0.03f), glm::vec3(0.5f, -1, -1)},
     std::sqrt(0.5f * 0.5f + 0.03f * 0.03f)},
    {"an edge passing its edge",
     {glm::vec3(0.5f, -0.05f, -1), glm::vec3(0.5f, -0.05f, 1), glm::vec3(0.5f, -1, 0)},
     0.05f},
    {"beside it in its plane", Moved(kFloor, glm::vec3(1.2f, 0, 0)), 0.2f},
    {"through its face", {glm::vec3(0.25f, 0.25f, -1), glm::vec3(0.25f, 0.25f, 1), glm::vec3(0.3f, 0.25f, 1)}, 0.0f},
    {"overlapping it in its plane", Moved(kFloor, glm::vec3(0.2f, 0.2f, 0)), 0.0f},
    {"sharing an edge", {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(1, 1, 0.5f)}, 0.0f},
};

} // namespace

TEST(MeshContactsTest, TrianglesAreWithinAMarginExactlyWhenTheyComeThatClose)
{
    for (const TrianglePair& pair : kPairs)
    {
        const float fClear = pair.fNearest * 0.9f, fClose = pair.fNearest * 1.1f + 1e-4f;
        EXPECT_TRUE(MeshContacts::TrianglesWithin(kFloor, pair.other, fClose)) << pair.pWhat;
        EXPECT_TRUE(MeshContacts::TrianglesWithin(pair.other, kFloor, fClose)) << pair.pWhat << ", swapped";
        if (pair.fNearest > 0.0f)
        {
            EXPECT_FALSE(MeshContacts::TrianglesWithin(kFloor, pair.other, fClear)) << pair.pWhat;
            EXPECT_FALSE(MeshContacts::TrianglesWithin(pair.other, kFloor, fClear)) << pair.pWhat << ", swapped";
        }
    }
}

namespace
{

// The side of a square tube of half width fHalf along y from y0 to y1, as triangles.
MeshContacts::Triangles Tube(float fHalf, float fY0, float fY1)
{
    const glm::vec2 aCorners[4] = {{-fHalf, -fHalf}, {fHalf, -fHalf}, {fHalf, fHalf}, {-fHalf, fHalf}};
    MeshContacts::Triangles vTriangles;
    for (int k = 0; k < 4; ++k)
    {
        const glm::vec2 a = aCorners[k], b = aCorners[(k + 1) % 4];
        const glm::vec3 a0(a.x, fY0, a.y), b0(b.x, fY0, b.y), a1(a.x, fY1, a.y), b1(b.x, fY1, b.y);
        vTriangles.push_back({a0, b0, b1});
        vTriangles.push_back({a0, b1, a1});
    }
    return vTriangles;
}

} // namespace

TEST(MeshContactsTest, MeshesTouchOnlyWhereTheirSurfacesComeClose)
{
    // A rod, a ring round it clear of it, a second ring that grips it, and a plate
    // across the rod's end: every box meets the rod's.
    MeshContacts contacts;
    contacts.Find({Tube(0.5f, -2, 2),
                   Tube(0.6f, 0, 0.3f),
                   Tube(0.51f, -1, -0.7f),
                   {{glm::vec3(-1, 2, -1), glm::vec3(1, 2, -1), glm::vec3(0, 2, 1)}}},
                  0.05f);
    EXPECT_FALSE(contacts.MayTouch(0, 1)) << "the ring 0.1 clear of the rod";
    EXPECT_TRUE(contacts.MayTouch(0, 2)) << "the ring 0.01 from the rod";
    EXPECT_TRUE(contacts.MayTouch(3, 0)) << "the plate on the rod's end";
    EXPECT_FALSE(contacts.MayTouch(1, 2)) << "the two rings, apart along the rod";
    EXPECT_TRUE(contacts.MayTouch(0, 4)) << "a mesh the table does not hold";
    EXPECT_TRUE(MeshContacts().MayTouch(0, 1)) << "a table never found";
}
