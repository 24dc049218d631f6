// libFuzzer target for model import: any bytes go to Assimp as an OBJ file, with
// the program's import flags, then through the program's own scene checks and its
// index building. A scene that passes must be safe to upload: every index inside
// its mesh and every attribute array as long as the mesh's vertex count.
#include "QORV_IModel.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

// Reads every value the upload would hand to GL, so that a short array shows up.
float TouchVertices(const aiVector3D* pValues, unsigned nVertices)
{
    float fSum = 0.0f;
    if (pValues != nullptr)
        for (unsigned n = 0; n < nVertices; ++n)
            fSum += pValues[n].x + pValues[n].y + pValues[n].z;
    return fSum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    Assimp::Importer importer;
    const aiScene* pScene = importer.ReadFileFromMemory(pData, nSize, QORV::IModel::ImportFlags, "obj");
    if (pScene == nullptr || !QORV::IModel::IsUsableScene(pScene))
        return 0;

    float fSum = 0.0f;
    for (unsigned nMesh = 0; nMesh < pScene->mNumMeshes; ++nMesh)
    {
        const aiMesh* pMesh = pScene->mMeshes[nMesh];
        const std::vector<std::uint32_t> vIndices = QORV::IModel::TriangleIndices(pMesh);
        if (vIndices.size() % 3 != 0)
            std::abort();
        for (const std::uint32_t nIndex : vIndices)
            if (nIndex >= pMesh->mNumVertices)
                std::abort();
        fSum += TouchVertices(pMesh->mVertices, pMesh->mNumVertices);
        fSum += TouchVertices(pMesh->mTextureCoords[0], pMesh->mNumVertices);
        fSum += TouchVertices(pMesh->mNormals, pMesh->mNumVertices);
        fSum += TouchVertices(pMesh->mTangents, pMesh->mNumVertices);
        fSum += TouchVertices(pMesh->mBitangents, pMesh->mNumVertices);
    }
    return fSum == 1.0e30f ? 1 : 0;
}
