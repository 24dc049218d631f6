// The sky box loads itself: its constructor runs Load, whose InitTextures call
// already reaches this class and fetches the six face textures by name.
#include "QORV_Skybox.h"

#include "QORV_Check.h"
#include "QORV_DataFileList.h"
#include "QORV_TextureKind.h"
#include "QORV_TextureManager.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace QORV
{

namespace
{
// Face order: front, back, left, right, top, bottom.
const char* const s_apFaceTextureNames[Skybox::NumFaces] = {"skybox_front", "skybox_back", "skybox_left",
                                                            "skybox_right", "skybox_top",  "skybox_bottom"};
} // namespace

Skybox::Skybox() : m_glnFaceTextureIDs{0, 0, 0, 0, 0, 0}
{
    const char* pPath = DataFileList::PathOf(DataFile::Model, "skybox");
    Load(pPath);
    // Each face is drawn as its own mesh: a file that imports with fewer is damaged,
    // and is refused here, before the first frame, rather than when the box is drawn.
    if (GetNumMeshes() != NumFaces)
        std::cerr << "Cannot import model file " << pPath << ": it holds " << GetNumMeshes()
                  << " meshes, where a sky box has one for each of its " << NumFaces << " faces\n";
    QORV_CHECK_REPORTED(GetNumMeshes() == NumFaces);
    // The faces' meshes together span the box.
    m_v3BoxMin = m_vMeshes[0].v3BoxMin;
    m_v3BoxMax = m_vMeshes[0].v3BoxMax;
    for (const MeshInfo& mesh : m_vMeshes)
    {
        m_v3BoxMin = glm::min(m_v3BoxMin, mesh.v3BoxMin);
        m_v3BoxMax = glm::max(m_v3BoxMax, mesh.v3BoxMax);
    }
}

Skybox::~Skybox() = default;

void Skybox::InitTextures()
{
    TextureManager* pTextureManager = TextureManager::GetInstance();
    for (unsigned int nFace = 0; nFace < NumFaces; ++nFace)
        m_glnFaceTextureIDs[nFace] = pTextureManager->GetTextureID(s_apFaceTextureNames[nFace], Color);
}

GLuint Skybox::GetFaceTextureID(unsigned int nFace) const
{
    QORV_CHECK(nFace < NumFaces);
    return m_glnFaceTextureIDs[nFace];
}

bool Skybox::SurroundsEye(glm::vec3 v3Eye, float fNear, float fFar) const
{
    // In the box's own space; the model matrix moves the box, and turns or scales it no
    // other way than evenly.
    const glm::mat4 m4Model = GetModelMatrix();
    const float fScale = LargestAxisScale(m4Model);
    const glm::vec3 v3Eye0 = glm::vec3(glm::inverse(m4Model) * glm::vec4(v3Eye, 1.0f));
    const glm::vec3& v3Min = m_v3BoxMin;
    const glm::vec3& v3Max = m_v3BoxMax;
    const glm::vec3 v3ToSides = glm::min(v3Eye0 - v3Min, v3Max - v3Eye0);
    const float fNearestSide = fScale * std::min(v3ToSides.x, std::min(v3ToSides.y, v3ToSides.z));
    const float fFarthestCorner = fScale * glm::length(glm::max(glm::abs(v3Eye0 - v3Min), glm::abs(v3Max - v3Eye0)));
    // A ray within a 90-degree view runs no more than acos(1 / sqrt(3)) off its axis,
    // so it meets a side at a depth of at least the side's distance over sqrt(3).
    return fNearestSide > fNear * std::sqrt(3.0f) && fFarthestCorner < fFar;
}

} // namespace QORV
