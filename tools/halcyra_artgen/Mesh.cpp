// Shapes are generated with duplicated seam vertices and per-column pole vertices,
// so texture coordinates never jump inside a triangle.
#include "Mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace artgen
{

namespace
{
// Builds triangle meshes from surfaces of revolution and rounded boxes and saves them as OBJ with
// a material library. Profile functions supply (radius, height) points for AddLathe; the shape
// functions append vertices to the mesh they are given, and the returned indices go to
// AddTriangle, which settles winding and drops slivers. Vertices must therefore exist before the
// triangles that name them, and their normals must point outward, because winding is derived from
// them. WriteObj comes last and renumbers each mesh's own indices into the file's single sequence.
constexpr float kPi = 3.14159265358979f;

glm::vec3 TransformPoint(const glm::mat4& m, const glm::vec3& p)
{
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

// The inverse transpose keeps normals perpendicular to the surface under uneven scaling: with x
// scaled by 2, the direction (1, 1, 0) becomes (0.5, 1, 0) before normalising. The matrix must be
// invertible, so no axis may be scaled to zero.
glm::vec3 TransformNormal(const glm::mat4& m, const glm::vec3& n)
{
    const glm::mat3 m3Normal = glm::transpose(glm::inverse(glm::mat3(m)));
    return glm::normalize(m3Normal * n);
}
} // namespace

Mesh::Mesh(std::string name, std::string material) : m_name(std::move(name)), m_material(std::move(material))
{
}

std::uint32_t Mesh::AddVertex(const glm::vec3& v3Position, const glm::vec2& v2UV, const glm::vec3& v3Normal)
{
    m_vVertices.push_back(Vertex{v3Position, v2UV, v3Normal});
    return static_cast<std::uint32_t>(m_vVertices.size() - 1);
}

void Mesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const Vertex& va = m_vVertices[a];
    const Vertex& vb = m_vVertices[b];
    const Vertex& vc = m_vVertices[c];
    const glm::vec3 v3Face = glm::cross(vb.v3Position - va.v3Position, vc.v3Position - va.v3Position);
    const float fArea = glm::length(v3Face);
    const float fScale = glm::length(vb.v3Position - va.v3Position) + glm::length(vc.v3Position - va.v3Position);
    // fArea is twice the triangle's area, and measuring it against squared edge lengths makes the
    // test independent of size: two perpendicular unit edges give 1 against a limit of 4e-7. Three
    // coincident points give 0 on both sides, which the <= also drops.
    if (fArea <= 1e-7f * fScale * fScale)
        return;
    const glm::vec3 v3Mean = va.v3Normal + vb.v3Normal + vc.v3Normal;
    // A mirroring transform reverses the order of the corners while the normals still point
    // outward, so this swap is what keeps mirrored shapes facing the right way.
    if (glm::dot(v3Face, v3Mean) < 0.0f)
        m_vTriangles.emplace_back(a, c, b);
    else
        m_vTriangles.emplace_back(a, b, c);
}

// Affects only the vertices present at the time of the call, so it belongs after the shapes are
// added; a second call maps the already mapped values again.
void Mesh::MapUVs(const std::function<glm::vec2(const glm::vec2&)>& fMap)
{
    for (Vertex& v : m_vVertices)
        v.v2UV = fMap(v.v2UV);
}

// Makes one row of vertices per profile point, then joins neighbouring rows. The profile must hold
// at least one point, since its last length is read, and iSegments is a divisor, so it must be
// positive.
void AddLathe(Mesh& mesh, const std::vector<glm::vec2>& vProfile, int iSegments, const UVRect& uv,
              const glm::mat4& m4Transform, float fStartAngle, float fUTiles, float fVTiles)
{
    const int iRows = static_cast<int>(vProfile.size());
    std::vector<float> vLength(iRows, 0.0f);
    for (int j = 1; j < iRows; ++j)
        vLength[j] = vLength[j - 1] + glm::length(vProfile[j] - vProfile[j - 1]);
    const float fTotal = vLength.back() > 0.0f ? vLength.back() : 1.0f;

    std::vector<std::vector<std::uint32_t>> vRowVertices(iRows);
    for (int j = 0; j < iRows; ++j)
    {
        // The profile's tangent from its distinct neighbours; a repeated point keeps only one side.
        glm::vec2 v2Tangent(0.0f);
        if (j > 0 && glm::length(vProfile[j] - vProfile[j - 1]) > 1e-6f &&
            !(j + 1 < iRows && glm::length(vProfile[j + 1] - vProfile[j]) <= 1e-6f))
            v2Tangent += glm::normalize(vProfile[j] - vProfile[j - 1]);
        if (j + 1 < iRows && glm::length(vProfile[j + 1] - vProfile[j]) > 1e-6f &&
            !(j > 0 && glm::length(vProfile[j] - vProfile[j - 1]) <= 1e-6f))
            v2Tangent += glm::normalize(vProfile[j + 1] - vProfile[j]);
        if (glm::length(v2Tangent) < 1e-6f)
            v2Tangent = glm::vec2(0.0f, 1.0f);
        v2Tangent = glm::normalize(v2Tangent);
        // A cylinder wall's tangent (0, 1) gives (1, 0), straight away from the axis. A profile
        // listed top to bottom would turn the normals, and with them the winding, inside out.
        const glm::vec2 v2Normal(v2Tangent.y, -v2Tangent.x); // outward for a bottom-to-top profile

        const float fRadius = vProfile[j].x;
        const bool bPole = fRadius < 1e-6f;
        // Running to iSegments inclusive puts two vertices at the seam: with 8 segments, i = 0 has
        // u = 0 and i = 8 has u = fUTiles at the same position. Pole rows need the extra vertex
        // too, because the triangle loop reads index i + 1 there as well.
        for (int i = 0; i <= iSegments; ++i)
        {
            // A pole gets one vertex per segment, at the segment's middle angle.
            const float fStep = bPole ? (static_cast<float>(i) + 0.5f) : static_cast<float>(i);
            const float fAngle = fStartAngle + 2.0f * kPi * fStep / static_cast<float>(iSegments);
            const float s = std::sin(fAngle), c = std::cos(fAngle);
            const glm::vec3 v3Local(fRadius * s, vProfile[j].y, fRadius * c);
            const glm::vec3 v3LocalNormal(v2Normal.x * s, v2Normal.y, v2Normal.x * c);
            const glm::vec2 v2UV = uv.Map(fUTiles * fStep / static_cast<float>(iSegments),
                                          fVTiles * vLength[j] / fTotal);
            vRowVertices[j].push_back(mesh.AddVertex(TransformPoint(m4Transform, v3Local), v2UV,
                                                     TransformNormal(m4Transform, v3LocalNormal)));
        }
    }

    for (int j = 0; j + 1 < iRows; ++j)
    {
        const bool bLowPole = vProfile[j].x < 1e-6f;
        const bool bHighPole = vProfile[j + 1].x < 1e-6f;
        for (int i = 0; i < iSegments; ++i)
        {
            const std::uint32_t a = vRowVertices[j][i], b = vRowVertices[j][i + 1];
            const std::uint32_t c = vRowVertices[j + 1][i + 1], d = vRowVertices[j + 1][i];
            // At a pole one half of the quad has no area, so only the other is added. It uses pole
            // vertex i, whose u lies midway between those of the two ring vertices.
            if (bLowPole)
                mesh.AddTriangle(a, c, d);
            else if (bHighPole)
                mesh.AddTriangle(a, b, d);
            else
            {
                mesh.AddTriangle(a, b, c);
                mesh.AddTriangle(a, c, d);
            }
        }
    }
}

// Joins two quarter circles; the straight wall is the gap between them. Radius 1 from 0 to 2 with
// 2 steps gives (0, -1), (0.71, -0.71), (1, 0), (1, 2), (0.71, 2.71), (0, 3). iCapSteps must be at
// least 1.
std::vector<glm::vec2> CapsuleProfile(float fRadius, float fY0, float fY1, int iCapSteps)
{
    std::vector<glm::vec2> v;
    for (int k = 0; k <= iCapSteps; ++k)
    {
        const float a = -0.5f * kPi + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(iCapSteps);
        v.emplace_back(fRadius * std::cos(a), fY0 + fRadius * std::sin(a));
    }
    for (int k = 0; k <= iCapSteps; ++k)
    {
        const float a = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(iCapSteps);
        v.emplace_back(fRadius * std::cos(a), fY1 + fRadius * std::sin(a));
    }
    // Rounding leaves the cosine of a quarter turn only near zero, so both ends are set exactly on
    // the axis, where AddLathe closes them as poles.
    v.front().x = 0.0f;
    v.back().x = 0.0f;
    return v;
}

std::vector<glm::vec2> SphereProfile(float fRadius, int iSteps, float fThetaFrom, float fThetaTo)
{
    // theta is measured from the bottom pole; the profile runs bottom to top.
    std::vector<glm::vec2> v;
    for (int k = 0; k <= iSteps; ++k)
    {
        const float t = fThetaFrom + (fThetaTo - fThetaFrom) * static_cast<float>(k) / static_cast<float>(iSteps);
        float fR = fRadius * std::sin(t);
        // Only angles at the two poles snap to the axis. A range from pi/2 to pi starts with a
        // ring of full radius, and AddLathe leaves that end open.
        if (std::fabs(t) < 1e-6f || std::fabs(t - kPi) < 1e-6f)
            fR = 0.0f;
        v.emplace_back(fR, -fRadius * std::cos(t));
    }
    return v;
}

// fRadius must not exceed the smallest half extent, or the inner box turns negative and the
// clamp's bounds cross. iSteps must be at least 1.
void AddRoundedBox(Mesh& mesh, const glm::vec3& v3HalfExtents, float fRadius, int iSteps, const UVRect uv[6],
                   const glm::mat4& m4Transform)
{
    // Each face is a grid on the box surface pushed onto the rounded shape: the
    // point's nearest point on the inner box plus fRadius along the way out.
    const glm::vec3 v3Inner = v3HalfExtents - glm::vec3(fRadius);
    static const int kAxis[6] = {0, 0, 1, 1, 2, 2};
    static const float kSign[6] = {1, -1, 1, -1, 1, -1};
    for (int f = 0; f < 6; ++f)
    {
        const int iA = kAxis[f];
        const float fS = kSign[f];
        glm::vec3 v3N(0.0f);
        v3N[iA] = fS;
        // Face axes chosen so (u, v, n) is right-handed, seen from outside.
        glm::vec3 v3U, v3V;
        // AddTriangle would correct the winding of a left-handed frame, but the face's texture
        // would appear mirrored.
        if (iA == 0)
        {
            v3U = glm::vec3(0, 0, -fS);
            v3V = glm::vec3(0, 1, 0);
        }
        else if (iA == 1)
        {
            v3U = glm::vec3(1, 0, 0);
            v3V = glm::vec3(0, 0, -fS);
        }
        else
        {
            v3U = glm::vec3(fS, 0, 0);
            v3V = glm::vec3(0, 1, 0);
        }
        const float fHalfU = glm::dot(glm::abs(v3U), v3HalfExtents);
        const float fHalfV = glm::dot(glm::abs(v3V), v3HalfExtents);

        std::vector<std::uint32_t> vIds;
        for (int j = 0; j <= iSteps; ++j)
        {
            for (int i = 0; i <= iSteps; ++i)
            {
                // Steps bunch up towards the edges, where the rounding bends.
                auto Spread = [&](int k) {
                    const float t = static_cast<float>(k) / static_cast<float>(iSteps) * 2.0f - 1.0f;
                    return std::sin(0.5f * kPi * t);
                };
                const float su = Spread(i), sv = Spread(j);
                const glm::vec3 v3OnBox = v3N * v3HalfExtents[iA] + v3U * (su * fHalfU) + v3V * (sv * fHalfV);
                // With half extents (2, 1, 1) and radius 0.25, the corner (2, 1, 1) clamps to
                // (1.75, 0.75, 0.75) and ends at about (1.89, 0.89, 0.89), while the face centre
                // (2, 0, 0) stays put.
                const glm::vec3 v3Core = glm::clamp(v3OnBox, -v3Inner, v3Inner);
                glm::vec3 v3Dir = v3OnBox - v3Core;
                // With radius 0 the point equals its core and has no direction, so the face normal
                // is used and the edges stay sharp.
                v3Dir = glm::length(v3Dir) > 1e-6f ? glm::normalize(v3Dir) : v3N;
                const glm::vec3 v3P = v3Core + fRadius * v3Dir;
                const glm::vec2 v2UV = uv[f].Map(0.5f * (su + 1.0f), 0.5f * (sv + 1.0f));
                vIds.push_back(
                    mesh.AddVertex(TransformPoint(m4Transform, v3P), v2UV, TransformNormal(m4Transform, v3Dir)));
            }
        }
        for (int j = 0; j < iSteps; ++j)
        {
            for (int i = 0; i < iSteps; ++i)
            {
                // Adding 1 reaches the next column because AddVertex numbers vertices
                // consecutively and the grid was filled row by row.
                const std::uint32_t a = vIds[j * (iSteps + 1) + i], b = a + 1;
                const std::uint32_t d = vIds[(j + 1) * (iSteps + 1) + i], c = d + 1;
                mesh.AddTriangle(a, b, c);
                mesh.AddTriangle(a, c, d);
            }
        }
    }
}

void AddRoundedBox(Mesh& mesh, const glm::vec3& v3HalfExtents, float fRadius, int iSteps, const UVRect& uv,
                   const glm::mat4& m4Transform)
{
    // Passing an array selects the overload with one rect per face; passing uv itself would call
    // this function again.
    const UVRect faces[6] = {uv, uv, uv, uv, uv, uv};
    AddRoundedBox(mesh, v3HalfExtents, fRadius, iSteps, faces, m4Transform);
}

bool WriteObj(const std::string& objPath, const std::string& mtlPath, const std::vector<Mesh>& vMeshes)
{
    // The model names its library relative to its own folder, where Assimp looks for it.
    const std::string mtlName =
        std::filesystem::path(mtlPath).lexically_relative(std::filesystem::path(objPath).parent_path()).string();

    FILE* pObj = std::fopen(objPath.c_str(), "w");
    if (pObj == nullptr)
        return false;
    std::fprintf(pObj, "# Generated by halcyra-artgen.\nmtllib %s\n", mtlName.c_str());
    std::vector<std::string> vMaterials;
    // OBJ indices start at 1 and run on through the whole file. After a first mesh of 24 vertices
    // the base is 25, so the next mesh's triangle (0, 1, 2) is written as 25, 26, 27.
    std::size_t nBase = 1;
    for (const Mesh& mesh : vMeshes)
    {
        std::fprintf(pObj, "o %s\nusemtl %s\n", mesh.Name().c_str(), mesh.Material().c_str());
        bool bKnown = false;
        for (const std::string& m : vMaterials)
            bKnown = bKnown || m == mesh.Material();
        if (!bKnown)
            vMaterials.push_back(mesh.Material());
        for (const Vertex& v : mesh.Vertices())
            std::fprintf(pObj, "v %.5f %.5f %.5f\n", v.v3Position.x, v.v3Position.y, v.v3Position.z);
        for (const Vertex& v : mesh.Vertices())
            std::fprintf(pObj, "vt %.6f %.6f\n", v.v2UV.x, v.v2UV.y);
        for (const Vertex& v : mesh.Vertices())
            std::fprintf(pObj, "vn %.5f %.5f %.5f\n", v.v3Normal.x, v.v3Normal.y, v.v3Normal.z);
        for (const glm::uvec3& t : mesh.Triangles())
        {
            const std::size_t a = nBase + t.x, b = nBase + t.y, c = nBase + t.z;
            std::fprintf(pObj, "f %zu/%zu/%zu %zu/%zu/%zu %zu/%zu/%zu\n", a, a, a, b, b, b, c, c, c);
        }
        nBase += mesh.Vertices().size();
    }
    bool bOk = std::fclose(pObj) == 0;

    FILE* pMtl = std::fopen(mtlPath.c_str(), "w");
    if (pMtl == nullptr)
        return false;
    std::fprintf(pMtl, "# Generated by halcyra-artgen.\n");
    for (const std::string& m : vMaterials)
        std::fprintf(pMtl, "newmtl %s\nKa 0 0 0\nKd 0.8 0.8 0.8\nKs 0.2 0.2 0.2\nNs 32\n\n", m.c_str());
    // The close comes first in the expression so that it still runs when the OBJ has already
    // failed; the other order would skip it.
    bOk = (std::fclose(pMtl) == 0) && bOk;
    return bOk;
}

} // namespace artgen
