// Import with Assimp (tangent space, joined vertices, triangles, smooth normals) and
// a one-time upload: each attribute in its own static buffer, the index buffer
// recorded in the mesh's vertex array. No CPU copy of the geometry is kept.
#include "QORV_IModel.h"

#include "QORV_Check.h"
#include "QORV_CheckedModelIOSystem.h"
#include "QORV_MemoryBudget.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

namespace QORV
{

namespace
{

// One attribute buffer at a fixed location, tightly packed floats.
void UploadAttribute(GLuint nLocation, GLint iComponents, const void* pData, std::size_t nBytes)
{
    GLuint glnBuffer = 0;
    glGenBuffers(1, &glnBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, glnBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(nBytes), pData, GL_STATIC_DRAW);
    glEnableVertexAttribArray(nLocation);
    glVertexAttribPointer(nLocation, iComponents, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// The box around the vertices, in model space; empty (all zero) without vertices.
void BoundingBox(const aiVector3D* pVertices, std::size_t nVertices, glm::vec3& v3Min, glm::vec3& v3Max)
{
    v3Min = v3Max = glm::vec3(0.0f);
    if (pVertices == nullptr || nVertices == 0)
        return;
    v3Min = v3Max = glm::vec3(pVertices[0].x, pVertices[0].y, pVertices[0].z);
    for (std::size_t n = 1; n < nVertices; ++n)
    {
        const glm::vec3 v3Vertex(pVertices[n].x, pVertices[n].y, pVertices[n].z);
        v3Min = glm::min(v3Min, v3Vertex);
        v3Max = glm::max(v3Max, v3Vertex);
    }
}

// Centred on the box around the vertices: not the smallest sphere, but one that
// holds every vertex, which is all a visibility test needs.
glm::vec4 BoundingSphere(const aiVector3D* pVertices, std::size_t nVertices, glm::vec3 v3Min, glm::vec3 v3Max)
{
    const glm::vec3 v3Centre = 0.5f * (v3Min + v3Max);
    float fRadius = 0.0f;
    for (std::size_t n = 0; pVertices != nullptr && n < nVertices; ++n)
        fRadius = glm::max(fRadius, glm::distance(v3Centre, glm::vec3(pVertices[n].x, pVertices[n].y, pVertices[n].z)));
    return glm::vec4(v3Centre, fRadius);
}

MeshInfo UploadMesh(const aiMesh* pMesh)
{
    const std::vector<std::uint32_t> vIndices = IModel::TriangleIndices(pMesh);
    MeshInfo mesh;
    mesh.nNumFaces = static_cast<std::uint32_t>(vIndices.size() / 3);
    mesh.glnVertexArrayID = 0;
    glGenVertexArrays(1, &mesh.glnVertexArrayID);
    glBindVertexArray(mesh.glnVertexArrayID);

    GLuint glnIndexBuffer = 0;
    glGenBuffers(1, &glnIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, glnIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(vIndices.size() * sizeof(std::uint32_t)),
                 vIndices.data(), GL_STATIC_DRAW);

    const std::size_t nVertices = pMesh->mNumVertices;
    BoundingBox(pMesh->mVertices, nVertices, mesh.v3BoxMin, mesh.v3BoxMax);
    mesh.v4BoundingSphere = BoundingSphere(pMesh->mVertices, nVertices, mesh.v3BoxMin, mesh.v3BoxMax);
    if (pMesh->mVertices != nullptr && nVertices > 0)
        UploadAttribute(0, 3, pMesh->mVertices, nVertices * sizeof(aiVector3D));
    if (pMesh->mTextureCoords[0] != nullptr && nVertices > 0)
    {
        std::vector<float> vTexCoords;
        vTexCoords.reserve(nVertices * 2);
        for (std::size_t n = 0; n < nVertices; ++n)
        {
            vTexCoords.push_back(pMesh->mTextureCoords[0][n].x);
            vTexCoords.push_back(pMesh->mTextureCoords[0][n].y);
        }
        UploadAttribute(1, 2, vTexCoords.data(), vTexCoords.size() * sizeof(float));
    }
    if (pMesh->mNormals != nullptr && nVertices > 0)
        UploadAttribute(2, 3, pMesh->mNormals, nVertices * sizeof(aiVector3D));
    if (pMesh->mTangents != nullptr && pMesh->mBitangents != nullptr && nVertices > 0)
    {
        UploadAttribute(3, 3, pMesh->mTangents, nVertices * sizeof(aiVector3D));
        UploadAttribute(4, 3, pMesh->mBitangents, nVertices * sizeof(aiVector3D));
    }

    // The vertex array first: unbinding the element buffer while it is still bound
    // would remove the index buffer from it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return mesh;
}

// The first of nValues vectors with a coordinate that is not a finite number, or nValues.
unsigned FirstNonFinite(const aiVector3D* pValues, unsigned nValues)
{
    for (unsigned n = 0; n < nValues; ++n)
        if (!std::isfinite(pValues[n].x) || !std::isfinite(pValues[n].y) || !std::isfinite(pValues[n].z))
            return n;
    return nValues;
}

// Empty, or which vertex of the mesh has a position, normal or texture coordinate
// that would put holes into the picture.
std::string NonFiniteVertexOf(const aiMesh* pMesh, unsigned nMesh)
{
    const struct
    {
        const char* pName;
        const aiVector3D* pValues;
    } aAttributes[] = {
        {"position", pMesh->mVertices},
        {"normal", pMesh->mNormals},
        {"texture coordinate", pMesh->mTextureCoords[0]},
    };
    for (const auto& attribute : aAttributes)
    {
        if (attribute.pValues == nullptr)
            continue;
        const unsigned nVertex = FirstNonFinite(attribute.pValues, pMesh->mNumVertices);
        if (nVertex == pMesh->mNumVertices)
            continue;
        const aiVector3D& v3Value = attribute.pValues[nVertex];
        std::ostringstream text;
        text << "vertex " << nVertex << " of mesh " << nMesh << " has a " << attribute.pName
             << " that is not a finite number: (" << v3Value.x << ", " << v3Value.y << ", " << v3Value.z << ")";
        return text.str();
    }
    return std::string();
}

} // namespace

const unsigned int IModel::ImportFlags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices |
                                         aiProcess_Triangulate | aiProcess_GenSmoothNormals;
static_assert((aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_Triangulate |
               aiProcess_GenSmoothNormals) == 0x4B,
              "the import flags are part of the model file contract");

// A scene we can upload: complete, with at least one mesh, every face index inside
// its mesh, finite vertices, and at least one triangle. Assimp rejects out-of-range
// OBJ indices itself; this guards against any importer that lets one through, since
// GL would read past the buffers.
std::string IModel::ProblemWithScene(const aiScene* pScene)
{
    const std::string incomplete = "no complete meshes with valid indices";
    if ((pScene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || pScene->mNumMeshes == 0 || pScene->mMeshes == nullptr)
        return incomplete;
    bool bHasTriangle = false;
    for (unsigned int nMesh = 0; nMesh < pScene->mNumMeshes; ++nMesh)
    {
        const aiMesh* pMesh = pScene->mMeshes[nMesh];
        if (pMesh == nullptr)
            return incomplete;
        for (unsigned int nFace = 0; nFace < pMesh->mNumFaces; ++nFace)
        {
            const aiFace& face = pMesh->mFaces[nFace];
            for (unsigned int nIndex = 0; nIndex < face.mNumIndices && nIndex < 3; ++nIndex)
                if (face.mIndices[nIndex] >= pMesh->mNumVertices)
                    return incomplete;
            bHasTriangle = bHasTriangle || face.mNumIndices >= 3;
        }
        const std::string nonFinite = NonFiniteVertexOf(pMesh, nMesh);
        if (!nonFinite.empty())
            return nonFinite;
    }
    // Points and lines are skipped when the indices are built: nothing would be drawn.
    if (!bHasTriangle)
        return "it has no triangles, only points or lines";
    return std::string();
}

std::vector<std::uint32_t> IModel::TriangleIndices(const aiMesh* pMesh)
{
    // Triangulation leaves point and line faces as they are; they have no third
    // index and are skipped, so the count divided by three is the triangles kept.
    std::vector<std::uint32_t> vIndices;
    vIndices.reserve(static_cast<std::size_t>(pMesh->mNumFaces) * 3);
    for (unsigned int nFace = 0; nFace < pMesh->mNumFaces; ++nFace)
    {
        const aiFace& face = pMesh->mFaces[nFace];
        if (face.mNumIndices < 3)
            continue;
        vIndices.insert(vIndices.end(), face.mIndices, face.mIndices + 3);
    }
    return vIndices;
}

// The margin is a thousandth of the model's size: 1.3e-3 units for the scaled
// astronaut, about ten steps of the depth buffer where the cameras with the nearest
// near plane (the astronaut's, the cube map's) see it from 1.5 units, and the flight
// camera from 14. Meshes kept that far apart cannot round to one depth there.
MeshContacts IModel::FindMeshContacts(const aiScene* pScene)
{
    std::vector<MeshContacts::Triangles> vMeshes(pScene->mNumMeshes);
    glm::vec3 v3Min(std::numeric_limits<float>::max()), v3Max(-std::numeric_limits<float>::max());
    for (unsigned int nMesh = 0; nMesh < pScene->mNumMeshes; ++nMesh)
    {
        const aiMesh* pMesh = pScene->mMeshes[nMesh];
        if (pMesh->mVertices == nullptr)
            continue;
        const std::vector<std::uint32_t> vIndices = IModel::TriangleIndices(pMesh);
        vMeshes[nMesh].reserve(vIndices.size() / 3);
        for (std::size_t n = 0; n + 2 < vIndices.size(); n += 3)
        {
            MeshContacts::Triangle triangle;
            for (int k = 0; k < 3; ++k)
            {
                const aiVector3D& v = pMesh->mVertices[vIndices[n + k]];
                triangle[k] = glm::vec3(v.x, v.y, v.z);
                v3Min = glm::min(v3Min, triangle[k]);
                v3Max = glm::max(v3Max, triangle[k]);
            }
            vMeshes[nMesh].push_back(triangle);
        }
    }
    const float kRelativeMargin = 1e-3f;
    MeshContacts contacts;
    contacts.Find(vMeshes, v3Min.x <= v3Max.x ? kRelativeMargin * glm::distance(v3Min, v3Max) : 0.0f);
    return contacts;
}

IModel::IModel()
    : m_m4TranslationMatrix(1.0f),
      m_m4ScaleMatrix(1.0f),
      m_v3Position(0.0f),
      m_v3ReflectionCenter(0.0f),
      m_v3Color(1.0f)
{
}

// The GL objects are left alone: models live until the process ends, and the
// context may already be gone when a destructor runs.
IModel::~IModel() = default;

const aiScene* IModel::Import(Assimp::Importer& importer, const char* pFileName, MemoryBudget* pBudget)
{
    // The importer owns its file system and deletes it with itself.
    CheckedModelIOSystem* pFileSystem = new CheckedModelIOSystem(pFileName, pBudget);
    importer.SetIOHandler(pFileSystem);
    const aiScene* pScene = importer.ReadFile(pFileName, ImportFlags);
    std::string problem = pFileSystem->GetRefusal();
    if (problem.empty())
        problem = pScene == nullptr ? importer.GetErrorString() : ProblemWithScene(pScene);
    if (problem.empty() && pScene != nullptr)
        return pScene;
    if (problem.empty())
        problem = "the model library gave no reason";
    std::cerr << "Cannot import model file " << pFileName << ": " << problem << std::endl;
    return nullptr;
}

void IModel::Load(const char* pFileName)
{
    Assimp::Importer importer;
    const aiScene* pScene = Import(importer, pFileName, &MemoryBudget::World());
    QORV_CHECK_REPORTED(pScene != NULL);

    const bool bFirstFile = m_vMeshes.empty();
    for (unsigned int nMesh = 0; nMesh < pScene->mNumMeshes; ++nMesh)
        m_vMeshes.push_back(UploadMesh(pScene->mMeshes[nMesh]));
    m_MeshContacts = bFirstFile ? FindMeshContacts(pScene) : MeshContacts();

    // Flags of old and new meshes alike start over.
    m_pbEnvironmentMappedFlags.reset(new bool[m_vMeshes.size()]());
    InitTextures();
}

void IModel::RenderMesh(unsigned int nMeshID)
{
    QORV_CHECK(nMeshID < m_vMeshes.size());
    const MeshInfo& mesh = m_vMeshes[nMeshID];
    glBindVertexArray(mesh.glnVertexArrayID);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.nNumFaces * 3), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void IModel::Render()
{
    for (const MeshInfo& mesh : m_vMeshes)
    {
        glBindVertexArray(mesh.glnVertexArrayID);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.nNumFaces * 3), GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
}

void IModel::Translate(glm::vec3 v3Offset)
{
    m_v3Position += v3Offset;
    m_m4TranslationMatrix = glm::translate(m_m4TranslationMatrix, v3Offset);
}

void IModel::SetPosition(glm::vec3 v3Position)
{
    // Relative in effect, so the matrix and m_v3Position always agree.
    Translate(v3Position - m_v3Position);
}

void IModel::SetPosition(float fX, float fY, float fZ)
{
    SetPosition(glm::vec3(fX, fY, fZ));
}

void IModel::Scale(float fFactor)
{
    Scale(glm::vec3(fFactor, fFactor, fFactor));
}

void IModel::Scale(glm::vec3 v3Factors)
{
    m_m4ScaleMatrix = glm::scale(m_m4ScaleMatrix, v3Factors);
}

void IModel::SetColor(glm::vec3 v3Color)
{
    m_v3Color = v3Color;
}

glm::vec3 IModel::GetColor() const
{
    return m_v3Color;
}

bool IModel::SetEnvironmentMapped(bool bFlag)
{
    QORV_CHECK(m_pbEnvironmentMappedFlags != NULL);
    for (std::size_t nMeshID = 0; nMeshID < m_vMeshes.size(); ++nMeshID)
        m_pbEnvironmentMappedFlags[nMeshID] = bFlag;
    return true;
}

bool IModel::SetEnvironmentMapped(unsigned int nMeshID, bool bFlag)
{
    if (nMeshID >= m_vMeshes.size())
        return false;
    QORV_CHECK(m_pbEnvironmentMappedFlags != NULL);
    m_pbEnvironmentMappedFlags[nMeshID] = bFlag;
    return true;
}

void IModel::SetReflectionCenter(glm::vec3 v3Center)
{
    m_v3ReflectionCenter = v3Center;
}

glm::vec3 IModel::GetReflectionCenter() const
{
    return m_v3ReflectionCenter;
}

glm::vec3 IModel::GetPosition() const
{
    return m_v3Position;
}

glm::mat4 IModel::GetModelMatrix() const
{
    return m_m4TranslationMatrix * m_m4ScaleMatrix;
}

unsigned int IModel::GetNumMeshes() const
{
    return static_cast<unsigned int>(m_vMeshes.size());
}

void IModel::InitTextures()
{
}

bool IModel::IsEnvironmentMapped(unsigned int nMeshID) const
{
    QORV_CHECK(nMeshID < m_vMeshes.size());
    return m_pbEnvironmentMappedFlags[nMeshID];
}

glm::vec4 IModel::GetMeshBoundingSphere(unsigned int nMeshID) const
{
    QORV_CHECK(nMeshID < m_vMeshes.size());
    const glm::vec4 v4Sphere = m_vMeshes[nMeshID].v4BoundingSphere;
    const glm::mat4 m4Model = GetModelMatrix();
    const glm::vec4 v4Centre = m4Model * glm::vec4(glm::vec3(v4Sphere), 1.0f);
    return glm::vec4(glm::vec3(v4Centre), v4Sphere.w * LargestAxisScale(m4Model));
}

float IModel::LargestAxisScale(const glm::mat4& m4Model)
{
    return glm::max(glm::length(glm::vec3(m4Model[0])),
                    glm::max(glm::length(glm::vec3(m4Model[1])), glm::length(glm::vec3(m4Model[2]))));
}

} // namespace QORV
