// Loading the generated art the way the program does: models through Assimp with
// the program's post-processing, images through stb_image.
#pragma once

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace arttest
{

// The program's import flags: tangent space, joined vertices, triangles, smooth normals.
constexpr unsigned kImportFlags = 0x4B;

struct LoadedModel
{
    std::unique_ptr<Assimp::Importer> pImporter;
    const aiScene* pScene = nullptr;
};
LoadedModel LoadModel(const std::string& path);

// One mesh's triangles in world space (model matrix = translate * scale).
struct Triangle
{
    glm::vec3 a, b, c;
};
std::vector<Triangle> WorldTriangles(const aiMesh* pMesh, const glm::vec3& v3Position, float fScale);

// Axis-aligned bounds of a mesh in model space.
void MeshBounds(const aiMesh* pMesh, glm::vec3& v3Min, glm::vec3& v3Max);

struct Picture
{
    int iWidth = 0, iHeight = 0, iChannels = 0;
    std::vector<unsigned char> vPixels; // bottom row first, as uploaded to GL
    const unsigned char* At(int x, int y) const { return &vPixels[(static_cast<size_t>(y) * iWidth + x) * iChannels]; }
};
// Loads with stb_image keeping the file's channel count; false if unreadable.
bool LoadPicture(const std::string& path, Picture& picture);

glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const Triangle& t);

bool IsPowerOfTwo(int i);

} // namespace arttest
