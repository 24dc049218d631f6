// The sky box loads itself: its constructor runs Load, whose InitTextures call
// already reaches this class and fetches the six face textures by name.
#include "QORV_Skybox.h"

#include "QORV_Check.h"
#include "QORV_DataFileList.h"
#include "QORV_TextureKind.h"
#include "QORV_TextureManager.h"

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

} // namespace QORV
