// Which of a model's meshes come within a margin of one another. Only such meshes can
// give the same depth at a pixel, where the one drawn first keeps it; every other pair
// may be drawn in either order without changing a pixel. Found once, from the
// triangles themselves: boxes around nested parts (a ring round an arm) meet even where
// the surfaces keep well apart.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <vector>

namespace QORV
{

class MeshContacts
{
public:
    using Triangle = std::array<glm::vec3, 3>;
    using Triangles = std::vector<Triangle>;

    // vMeshes holds each mesh's triangles; fMargin is in the same units.
    void Find(const std::vector<Triangles>& vMeshes, float fMargin);
    // True for meshes the table does not hold: a pair is kept apart only when found apart.
    bool MayTouch(std::size_t nMeshA, std::size_t nMeshB) const;

    // Whether two triangles cross or come within fMargin of each other.
    static bool TrianglesWithin(const Triangle& a, const Triangle& b, float fMargin);

private:
    std::size_t m_nMeshes = 0;
    std::vector<bool> m_vTouch; // m_nMeshes x m_nMeshes, symmetric
};

} // namespace QORV
