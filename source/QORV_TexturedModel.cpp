// Per-mesh texture tables, one per kind, rebuilt with the kind's default texture
// after every Load; the owner assigns the real textures afterwards.
#include "QORV_TexturedModel.h"

#include "QORV_TextureManager.h"

namespace QORV
{

TexturedModel::TexturedModel() = default;

TexturedModel::~TexturedModel() = default;

void TexturedModel::InitTextures()
{
    const std::size_t nNumMeshes = m_vMeshes.size();
    m_pglnColorTextureIDs.reset(new GLuint[nNumMeshes]);
    m_pglnSpecularTextureIDs.reset(new GLuint[nNumMeshes]);
    m_pglnNormalTextureIDs.reset(new GLuint[nNumMeshes]);
    m_pglnBumpTextureIDs.reset(new GLuint[nNumMeshes]);

    TextureManager* pTextureManager = TextureManager::GetInstance();
    for (std::size_t nMeshID = 0; nMeshID < nNumMeshes; ++nMeshID)
    {
        m_pglnColorTextureIDs[nMeshID] = pTextureManager->GetDefaultTextureID(Color);
        m_pglnSpecularTextureIDs[nMeshID] = pTextureManager->GetDefaultTextureID(Specular);
        m_pglnNormalTextureIDs[nMeshID] = pTextureManager->GetDefaultTextureID(Normal);
        m_pglnBumpTextureIDs[nMeshID] = pTextureManager->GetDefaultTextureID(Bump);
    }
}

void TexturedModel::Load(const char* pFileName)
{
    IModel::Load(pFileName);
    // Made here and not in InitTextures, which models with textures of their own replace.
    const std::size_t nNumMeshes = m_vMeshes.size();
    m_pnDrawOrder.reset(new unsigned int[nNumMeshes]);
    m_pfEyeDistances.reset(new float[nNumMeshes]);
    for (std::size_t nMeshID = 0; nMeshID < nNumMeshes; ++nMeshID)
        m_pnDrawOrder[nMeshID] = static_cast<unsigned int>(nMeshID);
}

const unsigned int* TexturedModel::SortMeshesNearestFirst(glm::vec3 v3Eye)
{
    const std::size_t nNumMeshes = m_vMeshes.size();
    for (unsigned int nMeshID = 0; nMeshID < nNumMeshes; ++nMeshID)
    {
        const glm::vec4 v4Sphere = GetMeshBoundingSphere(nMeshID);
        m_pfEyeDistances[nMeshID] = glm::distance(glm::vec3(v4Sphere), v3Eye) - v4Sphere.w;
    }
    // Insertion sort, each mesh moving forward only past meshes it cannot touch: where
    // two meshes meet, a pixel may see both at the same depth, and the one drawn first
    // keeps it, so such pairs stay in the file's order. Moving past one mesh is
    // swapping two neighbours, which leaves every other pair's order as it was.
    for (std::size_t i = 1; i < nNumMeshes; ++i)
    {
        const unsigned int nMeshID = m_pnDrawOrder[i];
        std::size_t j = i;
        for (; j > 0 && m_pfEyeDistances[m_pnDrawOrder[j - 1]] > m_pfEyeDistances[nMeshID] &&
               !MeshesMayTouch(m_pnDrawOrder[j - 1], nMeshID);
             --j)
            m_pnDrawOrder[j] = m_pnDrawOrder[j - 1];
        m_pnDrawOrder[j] = nMeshID;
    }
    return m_pnDrawOrder.get();
}

void TexturedModel::SetMeshTextures(unsigned int nMeshID, const char* pName)
{
    if (nMeshID >= m_vMeshes.size())
        return;
    TextureManager* pTextureManager = TextureManager::GetInstance();
    QORV_CHECK(m_pglnColorTextureIDs != NULL);
    m_pglnColorTextureIDs[nMeshID] = pTextureManager->GetTextureID(pName, Color);
    QORV_CHECK(m_pglnNormalTextureIDs != NULL);
    m_pglnNormalTextureIDs[nMeshID] = pTextureManager->GetTextureID(pName, Normal);
    QORV_CHECK(m_pglnBumpTextureIDs != NULL);
    m_pglnBumpTextureIDs[nMeshID] = pTextureManager->GetTextureID(pName, Bump);
    QORV_CHECK(m_pglnSpecularTextureIDs != NULL);
    m_pglnSpecularTextureIDs[nMeshID] = pTextureManager->GetTextureID(pName, Specular);
}

bool TexturedModel::SetTextures(const char* pName)
{
    QORV_CHECK(m_pglnColorTextureIDs != NULL);
    QORV_CHECK(m_pglnNormalTextureIDs != NULL);
    QORV_CHECK(m_pglnBumpTextureIDs != NULL);
    QORV_CHECK(m_pglnSpecularTextureIDs != NULL);
    TextureManager* pTextureManager = TextureManager::GetInstance();
    for (std::size_t nMeshID = 0; nMeshID < m_vMeshes.size(); ++nMeshID)
    {
        m_pglnColorTextureIDs[nMeshID] = pTextureManager->GetTextureID(pName, Color);
        m_pglnNormalTextureIDs[nMeshID] = pTextureManager->GetTextureID(pName, Normal);
        m_pglnBumpTextureIDs[nMeshID] = pTextureManager->GetTextureID(pName, Bump);
        m_pglnSpecularTextureIDs[nMeshID] = pTextureManager->GetTextureID(pName, Specular);
    }
    return true;
}

bool TexturedModel::SetAllTextureIDs(GLuint glnTextureID)
{
    QORV_CHECK(m_pglnColorTextureIDs != NULL);
    QORV_CHECK(m_pglnNormalTextureIDs != NULL);
    QORV_CHECK(m_pglnBumpTextureIDs != NULL);
    QORV_CHECK(m_pglnSpecularTextureIDs != NULL);
    for (std::size_t nMeshID = 0; nMeshID < m_vMeshes.size(); ++nMeshID)
    {
        m_pglnColorTextureIDs[nMeshID] = glnTextureID;
        m_pglnNormalTextureIDs[nMeshID] = glnTextureID;
        m_pglnBumpTextureIDs[nMeshID] = glnTextureID;
        m_pglnSpecularTextureIDs[nMeshID] = glnTextureID;
    }
    return true;
}

} // namespace QORV
