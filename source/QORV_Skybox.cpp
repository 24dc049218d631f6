// The sky box loads itself: its constructor runs Load, whose InitTextures call
// already reaches this class and fetches the six face textures by name.
#include "QORV_Skybox.h"

#include "QORV_Check.h"
#include "QORV_DataFileList.h"
#include "QORV_TextureKind.h"
#include "QORV_TextureManager.h"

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
    Load(DataFileList::PathOf(DataFile::Model, "skybox"));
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
