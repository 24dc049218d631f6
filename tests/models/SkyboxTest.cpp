// The sky box loads its own model and finds its six face textures while it is
// constructed.
#include "GLTestWindow.h"
#include "QORV_Skybox.h"
#include "QORV_TextureManager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <set>

using namespace QORV;
using namespace QORV::Test;

TEST(Skybox, HasSixMeshesAndTheSixFaceTextures)
{
    EnsureGLContext();
    Skybox skybox;
    EXPECT_EQ(6u, skybox.GetNumMeshes());

    TextureManager* pTextures = TextureManager::GetInstance();
    const char* apNames[] = {"skybox_front", "skybox_back", "skybox_left",
                             "skybox_right", "skybox_top",  "skybox_bottom"};
    std::set<GLuint> textures;
    for (unsigned int nFace = 0; nFace < 6; ++nFace)
    {
        EXPECT_EQ(pTextures->GetTextureID(apNames[nFace], Color), skybox.GetFaceTextureID(nFace)) << apNames[nFace];
        textures.insert(skybox.GetFaceTextureID(nFace));
    }
    EXPECT_EQ(6u, textures.size());
    EXPECT_EQ(0u, textures.count(pTextures->GetDefaultTextureID(Color)));

    // Following the camera moves it and nothing else.
    skybox.SetPosition(glm::vec3(5, -2, 7));
    skybox.SetPosition(glm::vec3(1, 2, 3));
    EXPECT_EQ(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)), skybox.GetModelMatrix());
}
