// The triangle test follows the usual decomposition: two triangles that do not cross
// are nearest at a vertex of one and the face of the other, or at an edge of each;
// two that cross have an edge of one through the face of the other.
#include "QORV_MeshContacts.h"

#include <algorithm>
#include <cmath>

namespace QORV
{

namespace
{

struct Box
{
    glm::vec3 v3Min{0.0f};
    glm::vec3 v3Max{0.0f};

    // True when the gap on each axis is at most fMargin: an end at 1.0 and a start at 1.5 meet
    // with margin 0.5, not with 0.4. Boxes that are diagonal neighbours may meet while farther
    // apart than the margin, so this only rules pairs out; the triangle test decides.
    bool Meets(const Box& other, float fMargin) const
    {
        return glm::all(glm::lessThanEqual(v3Min, other.v3Max + fMargin)) &&
               glm::all(glm::lessThanEqual(other.v3Min, v3Max + fMargin));
    }
};

Box BoxOf(const MeshContacts::Triangle& t)
{
    return Box{glm::min(t[0], glm::min(t[1], t[2])), glm::max(t[0], glm::max(t[1], t[2]))};
}

// Corners and edges are tried first, each returning at once; the face is what remains.
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const MeshContacts::Triangle& t)
{
    // By the region of the triangle's plane that p projects into.
    const glm::vec3 ab = t[1] - t[0], ac = t[2] - t[0], ap = p - t[0];
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return t[0];
    const glm::vec3 bp = p - t[1];
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return t[1];
    // vc is the unscaled weight of corner t[2], not positive when p projects on or beyond edge ab.
    // The point then divides ab by d1 / (d1 - d3): with ab 4 long and p level with 1 along it, d1
    // = 4, d3 = -12, giving 0.25.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return t[0] + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - t[2];
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return t[2];
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return t[0] + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return t[1] + (t[2] - t[1]) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Dividing by their sum turns the three weights into shares that add up to 1.
    const float fDenominator = 1.0f / (va + vb + vc);
    return t[0] + ab * (vb * fDenominator) + ac * (vc * fDenominator);
}

// Finds s and t, each from 0 to 1, for the nearest points p1 + d1 * s and p2 + d2 * t. The result
// stays squared, to be compared with a squared margin.
float SquaredSegmentDistance(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2)
{
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    const float kTiny = 1e-12f;
    float s = 0.0f, t = 0.0f;
    // A squared length up to kTiny counts as a point, which keeps the divisions by a and e below
    // away from zero.
    if (a <= kTiny && e <= kTiny)
        return glm::dot(r, r);
    if (a <= kTiny)
        t = glm::clamp(f / e, 0.0f, 1.0f);
    else
    {
        const float c = glm::dot(d1, r);
        if (e <= kTiny)
            s = glm::clamp(-c / a, 0.0f, 1.0f);
        else
        {
            const float b = glm::dot(d1, d2), fDenominator = a * e - b * b;
            // Parallel segments make the denominator zero; any s will do as a start, since t and
            // the clamping below adapt to it.
            s = fDenominator > kTiny ? glm::clamp((b * f - c * e) / fDenominator, 0.0f, 1.0f) : 0.0f;
            // t follows from s. If it falls off the second segment it is set to that end and s is
            // found again for it. From (0,0) to (4,0) against (1,3) to (1,1), s = 0.25 and t =
            // 1.5; t becomes 1, s stays 0.25, and the squared distance is 1.
            t = (b * s + f) / e;
            if (t < 0.0f)
            {
                t = 0.0f;
                s = glm::clamp(-c / a, 0.0f, 1.0f);
            }
            else if (t > 1.0f)
            {
                t = 1.0f;
                s = glm::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 v3Gap = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(v3Gap, v3Gap);
}

// Solves p + d * fAlong = t[0] + e1 * u + e2 * v. The segment crosses when u and v lie inside the
// triangle and fAlong is between 0 and 1, borders included.
bool SegmentCrossesTriangle(const glm::vec3& p, const glm::vec3& q, const MeshContacts::Triangle& t)
{
    const glm::vec3 d = q - p, e1 = t[1] - t[0], e2 = t[2] - t[0];
    const glm::vec3 h = glm::cross(d, e2);
    const float a = glm::dot(e1, h);
    if (std::abs(a) < 1e-12f) // parallel: the distance tests cover a touch in the plane
        return false;
    const glm::vec3 s = p - t[0];
    const float u = glm::dot(s, h) / a;
    if (u < 0.0f || u > 1.0f)
        return false;
    const glm::vec3 k = glm::cross(s, e1);
    const float v = glm::dot(d, k) / a;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float fAlong = glm::dot(e2, k) / a;
    return fAlong >= 0.0f && fAlong <= 1.0f;
}

// A mesh's triangles with their boxes, and the box round them all.
struct BoxedMesh
{
    const MeshContacts::Triangles* pTriangles = nullptr;
    std::vector<Box> vBoxes;
    Box whole;
};

BoxedMesh Boxed(const MeshContacts::Triangles& vTriangles)
{
    BoxedMesh mesh;
    // Only a pointer is kept, so the caller's triangles must outlive the BoxedMesh.
    mesh.pTriangles = &vTriangles;
    for (const MeshContacts::Triangle& t : vTriangles)
        mesh.vBoxes.push_back(BoxOf(t));
    // Starting from the first box keeps the default box at the origin from stretching the union.
    if (!mesh.vBoxes.empty())
        mesh.whole = mesh.vBoxes[0];
    for (const Box& box : mesh.vBoxes)
        mesh.whole = Box{glm::min(mesh.whole.v3Min, box.v3Min), glm::max(mesh.whole.v3Max, box.v3Max)};
    return mesh;
}

// The triangles of a mesh whose boxes reach the other mesh's box: only they can come
// near it.
std::vector<std::size_t> NearBox(const BoxedMesh& mesh, const Box& other, float fMargin)
{
    std::vector<std::size_t> vNear;
    for (std::size_t i = 0; i < mesh.vBoxes.size(); ++i)
        if (mesh.vBoxes[i].Meets(other, fMargin))
            vNear.push_back(i);
    return vNear;
}

bool AnyTrianglesWithin(const BoxedMesh& a, const BoxedMesh& b, float fMargin)
{
    if (a.vBoxes.empty() || b.vBoxes.empty() || !a.whole.Meets(b.whole, fMargin))
        return false;
    const std::vector<std::size_t> vNearA = NearBox(a, b.whole, fMargin);
    std::vector<std::size_t> vNearB = NearBox(b, a.whole, fMargin);
    // Swept along the axis the two boxes share most of: b's triangles in the order
    // their boxes start, so each of a's triangles looks only at those that can reach
    // it along that axis.
    const glm::vec3 v3Shared = glm::min(a.whole.v3Max, b.whole.v3Max) - glm::max(a.whole.v3Min, b.whole.v3Min);
    const int iAxis = v3Shared.x >= v3Shared.y && v3Shared.x >= v3Shared.z ? 0 : (v3Shared.y >= v3Shared.z ? 1 : 2);
    const auto startOf = [&](std::size_t j) { return b.vBoxes[j].v3Min[iAxis]; };
    std::sort(vNearB.begin(), vNearB.end(), [&](std::size_t j, std::size_t k) { return startOf(j) < startOf(k); });
    // vNearB is sorted by where boxes start, not where they end, so the search must step back by
    // the longest box. With a box of a starting at 10, margin 0.5 and longest 2, it begins at 7.5:
    // a box starting at 7.4 ends by 9.4, short of 9.5.
    float fLongestB = 0.0f;
    for (std::size_t j : vNearB)
        fLongestB = std::max(fLongestB, b.vBoxes[j].v3Max[iAxis] - startOf(j));
    for (std::size_t i : vNearA)
    {
        const Box& boxA = a.vBoxes[i];
        auto it = std::lower_bound(vNearB.begin(), vNearB.end(), boxA.v3Min[iAxis] - fMargin - fLongestB,
                                   [&](std::size_t j, float fStart) { return startOf(j) < fStart; });
        // Later boxes start even farther on, so the first one out of reach ends the walk. The full
        // box test then checks the other axes before the costlier triangle test.
        for (; it != vNearB.end() && startOf(*it) <= boxA.v3Max[iAxis] + fMargin; ++it)
            if (boxA.Meets(b.vBoxes[*it], fMargin) &&
                MeshContacts::TrianglesWithin((*a.pTriangles)[i], (*b.pTriangles)[*it], fMargin))
                return true;
    }
    return false;
}

} // namespace

// A distance equal to fMargin counts as within. The six corner-to-face and nine edge-to-edge
// distances are tried before the crossings.
bool MeshContacts::TrianglesWithin(const Triangle& a, const Triangle& b, float fMargin)
{
    const float fMargin2 = fMargin * fMargin;
    for (int i = 0; i < 3; ++i)
    {
        const glm::vec3 v3ToB = a[i] - ClosestPointOnTriangle(a[i], b);
        const glm::vec3 v3ToA = b[i] - ClosestPointOnTriangle(b[i], a);
        if (glm::dot(v3ToB, v3ToB) <= fMargin2 || glm::dot(v3ToA, v3ToA) <= fMargin2)
            return true;
        for (int j = 0; j < 3; ++j)
            if (SquaredSegmentDistance(a[i], a[(i + 1) % 3], b[j], b[(j + 1) % 3]) <= fMargin2)
                return true;
    }
    // Still needed after the distances: an edge can pierce the middle of a large triangle while
    // every corner and edge stays farther away than the margin.
    for (int i = 0; i < 3; ++i)
        if (SegmentCrossesTriangle(a[i], a[(i + 1) % 3], b) || SegmentCrossesTriangle(b[i], b[(i + 1) % 3], a))
            return true;
    return false;
}

// Replaces any earlier table. Each pair is tested once and stored in both orders: with 3 meshes,
// pair 0 and 2 fills cells 2 and 6. The diagonal stays false.
void MeshContacts::Find(const std::vector<Triangles>& vMeshes, float fMargin)
{
    m_nMeshes = vMeshes.size();
    m_vTouch.assign(m_nMeshes * m_nMeshes, false);
    std::vector<BoxedMesh> vBoxed;
    for (const Triangles& vTriangles : vMeshes)
        vBoxed.push_back(Boxed(vTriangles));
    for (std::size_t a = 0; a < m_nMeshes; ++a)
        for (std::size_t b = a + 1; b < m_nMeshes; ++b)
            m_vTouch[a * m_nMeshes + b] = m_vTouch[b * m_nMeshes + a] = AnyTrianglesWithin(vBoxed[a], vBoxed[b],
                                                                                           fMargin);
}

bool MeshContacts::MayTouch(std::size_t nMeshA, std::size_t nMeshB) const
{
    // The range checks come first because they guard the read of the table; before Find has run,
    // m_nMeshes is 0 and every pair gives true.
    return nMeshA >= m_nMeshes || nMeshB >= m_nMeshes || m_vTouch[nMeshA * m_nMeshes + nMeshB];
}

} // namespace QORV
