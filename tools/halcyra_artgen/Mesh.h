// Triangle meshes built from a few parametric shapes and written as Wavefront OBJ.
// The writer follows the rules under which Assimp keeps mesh i = group i: one
// "o" group per mesh, one "usemtl" before its faces, and no empty group.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace artgen
{

struct Vertex
{
    glm::vec3 v3Position;
    glm::vec2 v2UV;
    glm::vec3 v3Normal;
};

// A rectangle of texture space that a shape's (u, v) in [0, 1]² is mapped into.
struct UVRect
{
    glm::vec2 v2Min{0.0f, 0.0f};
    glm::vec2 v2Max{1.0f, 1.0f};

    glm::vec2 Map(float fU, float fV) const
    {
        return glm::vec2(v2Min.x + fU * (v2Max.x - v2Min.x), v2Min.y + fV * (v2Max.y - v2Min.y));
    }
};

class Mesh
{
public:
    Mesh(std::string name, std::string material);

    const std::string& Name() const { return m_name; }
    const std::string& Material() const { return m_material; }
    const std::vector<Vertex>& Vertices() const { return m_vVertices; }
    const std::vector<glm::uvec3>& Triangles() const { return m_vTriangles; }

    std::uint32_t AddVertex(const glm::vec3& v3Position, const glm::vec2& v2UV, const glm::vec3& v3Normal);
    // Winds the triangle counter-clockwise about its vertices' mean normal and
    // drops it if it has no area, so shape code need not care about orientation.
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Moves every texture coordinate through fMap (for maps not spread evenly).
    void MapUVs(const std::function<glm::vec2(const glm::vec2&)>& fMap);

private:
    std::string m_name;
    std::string m_material;
    std::vector<Vertex> m_vVertices;
    std::vector<glm::uvec3> m_vTriangles;
};

// A surface of revolution about the local y axis, placed by m4Transform. The
// profile runs from bottom to top as (radius, height); a point given twice makes
// a sharp edge. The angle starts at fStartAngle (0 = +z) and sweeps a full turn;
// u follows the angle (fUTiles times) and v the profile's length.
void AddLathe(Mesh& mesh, const std::vector<glm::vec2>& vProfile, int iSegments, const UVRect& uv,
              const glm::mat4& m4Transform, float fStartAngle = 3.14159265f, float fUTiles = 1.0f,
              float fVTiles = 1.0f);

// Profile of a capsule (a cylinder with round ends) of radius fRadius from y0 to y1.
std::vector<glm::vec2> CapsuleProfile(float fRadius, float fY0, float fY1, int iCapSteps);
// Profile of an ellipsoid-like body of revolution from given (radius, height) control rings
// closed by round caps at both ends.
std::vector<glm::vec2> SphereProfile(float fRadius, int iSteps, float fThetaFrom = 0.0f, float fThetaTo = 3.14159265f);

// A box with rounded edges: half extents, edge radius, grid steps per face side.
// Each face maps the whole rect uv[face] (order +x, -x, +y, -y, +z, -z).
void AddRoundedBox(Mesh& mesh, const glm::vec3& v3HalfExtents, float fRadius, int iSteps, const UVRect uv[6],
                   const glm::mat4& m4Transform);
// The same, with the whole rect uv on every face.
void AddRoundedBox(Mesh& mesh, const glm::vec3& v3HalfExtents, float fRadius, int iSteps, const UVRect& uv,
                   const glm::mat4& m4Transform);

// Writes the OBJ and the MTL it references. Returns false on an I/O error.
bool WriteObj(const std::string& objPath, const std::string& mtlPath, const std::vector<Mesh>& vMeshes);

} // namespace artgen
