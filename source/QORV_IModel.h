// A model file imported through Assimp and uploaded once into static GL buffers: one
// vertex array per mesh, one buffer per attribute at fixed locations (0 position,
// 1 texture coordinate, 2 normal, 3 tangent, 4 bitangent) and 32-bit indices. The
// placement is kept as separate translation and scale matrices.
#pragma once

#include "QORV_MeshContacts.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct aiMesh;
struct aiScene;
namespace Assimp
{
class Importer;
}

namespace QORV
{

class MemoryBudget;

struct MeshInfo
{
    std::uint32_t nNumFaces; // triangles; drawn with nNumFaces * 3 indices
    GLuint glnVertexArrayID; // holds all of the mesh's buffers and its index buffer
    // A sphere around every vertex, in model space: xyz the centre, w the radius.
    glm::vec4 v4BoundingSphere;
    glm::vec3 v3BoxMin; // the box around every vertex, in model space
    glm::vec3 v3BoxMax;
};

class IModel
{
public:
    IModel();
    virtual ~IModel();

    IModel(const IModel&) = delete;
    IModel& operator=(const IModel&) = delete;

    // Appends the file's meshes, resets every environment-mapped flag, then InitTextures.
    virtual void Load(const char* pFileName);
    virtual void RenderMesh(unsigned int nMeshID);
    virtual void Render();

    virtual void Translate(glm::vec3 v3Offset);
    virtual void SetPosition(glm::vec3 v3Position);
    virtual void SetPosition(float fX, float fY, float fZ);
    virtual void Scale(float fFactor);
    virtual void Scale(glm::vec3 v3Factors);

    virtual void SetColor(glm::vec3 v3Color);
    virtual glm::vec3 GetColor() const;

    virtual bool SetEnvironmentMapped(bool bFlag);
    virtual bool SetEnvironmentMapped(unsigned int nMeshID, bool bFlag);
    virtual void SetReflectionCenter(glm::vec3 v3Center);
    virtual glm::vec3 GetReflectionCenter() const;

    virtual glm::vec3 GetPosition() const;
    // translation * scale: a vertex is scaled, then moved.
    virtual glm::mat4 GetModelMatrix() const;
    virtual unsigned int GetNumMeshes() const;

    // Runs at the end of every Load; subclasses give their meshes textures here.
    virtual void InitTextures();

    bool IsEnvironmentMapped(unsigned int nMeshID) const;
    // The mesh's bounding sphere in world space: its model-space sphere carried by
    // the model matrix, the radius grown by the matrix's largest axis scale.
    glm::vec4 GetMeshBoundingSphere(unsigned int nMeshID) const;
    // Whether two meshes' surfaces cross or come within a thousandth of the model's
    // size, found at Load; meshes appended by a later Load may touch any other.
    bool MeshesMayTouch(unsigned int nMeshA, unsigned int nMeshB) const
    {
        return m_MeshContacts.MayTouch(nMeshA, nMeshB);
    }

    // The GL-free half of Load, also fed arbitrary bytes by the fuzz build: the
    // import itself (nullptr, with a line naming the file on standard error, unless the
    // scene can be uploaded), the import flags, what keeps an imported scene from being
    // uploaded (empty when nothing does), a mesh's triangles as the 32-bit indices
    // the index buffer receives, and which of an uploadable scene's meshes may touch.
    // With a budget, the model's triangles are counted against it before the import.
    static const aiScene* Import(Assimp::Importer& importer, const char* pFileName, MemoryBudget* pBudget = nullptr);
    static const unsigned int ImportFlags;
    static std::string ProblemWithScene(const aiScene* pScene);
    static std::vector<std::uint32_t> TriangleIndices(const aiMesh* pMesh);
    static MeshContacts FindMeshContacts(const aiScene* pScene);

protected:
    static float LargestAxisScale(const glm::mat4& m4Model);

    std::vector<MeshInfo> m_vMeshes;
    MeshContacts m_MeshContacts;
    glm::mat4 m_m4TranslationMatrix;
    glm::mat4 m_m4ScaleMatrix;
    glm::vec3 m_v3Position;
    std::unique_ptr<bool[]> m_pbEnvironmentMappedFlags;
    glm::vec3 m_v3ReflectionCenter;
    glm::vec3 m_v3Color;
};

} // namespace QORV
