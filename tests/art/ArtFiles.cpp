/*
 * Loads models and pictures for the art checks and supplies the geometry they measure with. The
 * meshes given to WorldTriangles and MeshBounds belong to the scene that LoadModel returns, so the
 * LoadedModel has to stay alive while they are read. WorldTriangles applies a placement, and its
 * triangles go on to ClosestPointOnTriangle; MeshBounds stays in model space and leaves scale and
 * position to its caller. A failed load comes back as a null scene or as false, for the caller to
 * check.
 */
#include "ArtFiles.h"

#include <assimp/postprocess.h>
#include <stb_image.h>

namespace arttest
{

LoadedModel LoadModel(const std::string& path)
{
    LoadedModel model;
    model.pImporter = std::make_unique<Assimp::Importer>();
    // The importer owns the scene, which is why both travel together in LoadedModel.
    model.pScene = model.pImporter->ReadFile(path, kImportFlags);
    return model;
}

std::vector<Triangle> WorldTriangles(const aiMesh* pMesh, const glm::vec3& v3Position, float fScale)
{
    std::vector<Triangle> v;
    auto P = [&](unsigned i) {
        const aiVector3D& q = pMesh->mVertices[i];
        return v3Position + fScale * glm::vec3(q.x, q.y, q.z);
    };
    for (unsigned f = 0; f < pMesh->mNumFaces; ++f)
    {
        const aiFace& face = pMesh->mFaces[f];
        if (face.mNumIndices == 3)
            v.push_back(Triangle{P(face.mIndices[0]), P(face.mIndices[1]), P(face.mIndices[2])});
    }
    return v;
}

void MeshBounds(const aiMesh* pMesh, glm::vec3& v3Min, glm::vec3& v3Max)
{
    // Bounds start inside out so that the first vertex replaces both; a mesh without vertices
    // leaves the minimum above the maximum.
    v3Min = glm::vec3(1e30f);
    v3Max = glm::vec3(-1e30f);
    for (unsigned i = 0; i < pMesh->mNumVertices; ++i)
    {
        const glm::vec3 p(pMesh->mVertices[i].x, pMesh->mVertices[i].y, pMesh->mVertices[i].z);
        v3Min = glm::min(v3Min, p);
        v3Max = glm::max(v3Max, p);
    }
}

bool LoadPicture(const std::string& path, Picture& picture)
{
    // This setting is global to stb_image and stays on for later loads.
    stbi_set_flip_vertically_on_load(1);
    int w = 0, h = 0, n = 0;
    unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 0);
    if (p == nullptr)
        return false;
    picture.iWidth = w;
    picture.iHeight = h;
    picture.iChannels = n;
    picture.vPixels.assign(p, p + static_cast<size_t>(w) * h * n);
    stbi_image_free(p);
    return true;
}

// Ericson, Real-Time Collision Detection, 5.1.5.
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const Triangle& t)
{
    const glm::vec3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return t.a;
    const glm::vec3 bp = p - t.b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return t.b;
    // vc is the unscaled weight of corner c; at zero or below, p lies beyond edge ab. With a
    // (0,0,0), b (1,0,0), c (0,1,0) and p (0.5,-1,0), vc is -1 and the point is a + ab * 0.5.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return t.a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - t.c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return t.c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return t.a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return t.a + ab * (vb * denom) + ac * (vc * denom);
}

bool IsPowerOfTwo(int i)
{
    // 8 & 7 is 0, but 12 & 11 is 8; zero would pass the bit test, hence i > 0.
    return i > 0 && (i & (i - 1)) == 0;
}

} // namespace arttest
