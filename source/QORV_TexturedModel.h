// A model whose every mesh carries one texture of each kind (colour, normal,
// specular, bump). Textures are never taken from the model file: the owner names a
// texture set of the TextureManager per mesh, or stores GL texture names directly.
#pragma once

#include "QORV_Check.h"
#include "QORV_IModel.h"
#include "QORV_TextureKind.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <memory>

namespace QORV
{

class TexturedModel : public IModel
{
public:
    TexturedModel();
    ~TexturedModel() override;

    // IModel's Load, then the draw order reset to the file's.
    void Load(const char* pFileName) override;
    // Gives every mesh the four default textures; runs at the end of every Load.
    void InitTextures() override;

    // The mesh's four textures become the named set, each kind falling back to its
    // default; an out-of-range mesh is left alone.
    void SetMeshTextures(unsigned int nMeshID, const char* pName);
    bool SetTextures(const char* pName);
    bool SetAllTextureIDs(GLuint glnTextureID);

    void SetTextureIDForAllMeshes(TextureKind kind, GLuint glnTextureID)
    {
        GLuint* pTextureIDs = TextureTableOf(kind);
        for (size_t nMeshID = 0; nMeshID < m_vMeshes.size(); ++nMeshID)
            pTextureIDs[nMeshID] = glnTextureID;
    }

    GLuint GetMeshTextureID(unsigned int nMeshID, TextureKind kind) const
    {
        QORV_CHECK(nMeshID < m_vMeshes.size());
        return TextureTableOf(kind)[nMeshID];
    }

    // The meshes' indices, nearest the eye first by the nearest point of their bounding
    // spheres, except that meshes that may touch keep the file's order between them:
    // drawn in this order, fewer hidden points are shaded, and every pixel is the one
    // the file's order gives. Re-sorted in place from the last order, so drawing
    // allocates nothing.
    const unsigned int* SortMeshesNearestFirst(glm::vec3 v3Eye);

protected:
    std::unique_ptr<GLuint[]> m_pglnColorTextureIDs;
    std::unique_ptr<GLuint[]> m_pglnSpecularTextureIDs;
    std::unique_ptr<GLuint[]> m_pglnNormalTextureIDs;
    std::unique_ptr<GLuint[]> m_pglnBumpTextureIDs;

private:
    std::unique_ptr<unsigned int[]> m_pnDrawOrder;
    std::unique_ptr<float[]> m_pfEyeDistances; // per mesh ID, for the sort

    // The per-mesh table of a kind; stops the program for a kind outside the four or
    // before the first Load.
    GLuint* TextureTableOf(TextureKind kind) const
    {
        GLuint* pTextureIDs = nullptr;
        switch (kind)
        {
        case Color:
            pTextureIDs = m_pglnColorTextureIDs.get();
            break;
        case Normal:
            pTextureIDs = m_pglnNormalTextureIDs.get();
            break;
        case Specular:
            pTextureIDs = m_pglnSpecularTextureIDs.get();
            break;
        case Bump:
            pTextureIDs = m_pglnBumpTextureIDs.get();
            break;
        }
        QORV_CHECK(pTextureIDs != NULL);
        return pTextureIDs;
    }
};

} // namespace QORV
