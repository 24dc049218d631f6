// libFuzzer target for model import: any bytes go through the program's own import
// (Assimp with the program's import flags and file checks, then its scene checks) as
// an OBJ file and as the material library beside it, then through its index building
// and the search for meshes that touch.
// A scene that passes must be safe to upload: every index inside its mesh and every
// attribute array as long as the mesh's vertex count.
#include "QORV_IModel.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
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

void WriteBytes(const std::string& path, const std::uint8_t* pData, std::size_t nSize)
{
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    if (pFile == nullptr || std::fwrite(pData, 1, nSize, pFile) != nSize || std::fclose(pFile) != 0)
        std::abort();
}

// One scratch folder per fuzzing process, on the first input.
const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        char aTemplate[] = "/tmp/model-fuzz-XXXXXX";
        if (mkdtemp(aTemplate) == nullptr)
            std::abort();
        return std::string(aTemplate);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // The same bytes as the model and as its material library: an input that names
    // "fuzz.mtl", or none (the importer then falls back to the model's own name), has
    // its material statements read too.
    const std::string model = ScratchFolder() + "/fuzz.obj";
    WriteBytes(model, pData, nSize);
    WriteBytes(ScratchFolder() + "/fuzz.mtl", pData, nSize);
    Assimp::Importer importer;
    const aiScene* pScene = QORV::IModel::Import(importer, model.c_str());
    if (pScene == nullptr)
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
    // The contacts read every triangle of every mesh against the others.
    const QORV::MeshContacts contacts = QORV::IModel::FindMeshContacts(pScene);
    for (unsigned nMeshA = 0; nMeshA < pScene->mNumMeshes; ++nMeshA)
        for (unsigned nMeshB = 0; nMeshB < pScene->mNumMeshes; ++nMeshB)
            fSum += contacts.MayTouch(nMeshA, nMeshB) ? 1.0f : 0.0f;
    return fSum == 1.0e30f ? 1 : 0;
}
