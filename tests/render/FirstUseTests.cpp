// The shadow map and the environment cube map as they are on first use, before
// any frame: this process renders nothing, since both objects are process-wide.
// Then the shadow matrix against points worked out by hand for the scene's light.
#include "GLTestWindow.h"
#include "QORV_EnvironmentCubeMap.h"
#include "QORV_ShadowMap.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace
{

using QORV::EnvironmentCubeMap;
using QORV::ShadowMap;

TEST(CubeMapFirstUse, FaceXIsWhiteAndTheOtherFacesGreyBeforeTheFirstRender)
{
    QORV::Test::EnsureGLContext();
    const GLuint glnCubeMap = EnvironmentCubeMap::GetInstance()->GetCubeMapTextureID();
    glBindTexture(GL_TEXTURE_CUBE_MAP, glnCubeMap);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t nBytes = static_cast<size_t>(EnvironmentCubeMap::FaceSize) * EnvironmentCubeMap::FaceSize * 4;
    for (int iFace = 0; iFace < 6; ++iFace)
    {
        GLint iWidth = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + iFace, 0, GL_TEXTURE_WIDTH, &iWidth);
        EXPECT_EQ(iWidth, EnvironmentCubeMap::FaceSize) << "face " << iFace;

        std::vector<GLubyte> vTexels(nBytes, 7);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + iFace, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTexels.data());
        const GLubyte expected = iFace == 0 ? 255 : 128;
        size_t nWrong = 0;
        for (GLubyte texel : vTexels)
            nWrong += texel != expected;
        EXPECT_EQ(nWrong, 0u) << "face " << iFace << " should hold only " << int(expected);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

glm::vec3 ToShadowTexture(const glm::mat4& m4Shadow, glm::vec3 v3World)
{
    const glm::vec4 v4 = m4Shadow * glm::vec4(v3World, 1.0f);
    return glm::vec3(v4) / v4.w;
}

struct ShadowPoint
{
    const char* pWhat;
    glm::vec3 v3World;
    glm::vec3 v3Expected;
    bool bCheckDepth;
};

TEST(ShadowMatrix, IsTheIdentityUntilTheFirstUpdateThenMapsTheLightFrustumIntoTheTexture)
{
    QORV::Test::EnsureGLContext();
    ShadowMap* pShadowMap = ShadowMap::GetInstance();
    EXPECT_EQ(pShadowMap->GetShadowMatrix(), glm::mat4(1.0f));

    pShadowMap->UpdateMatrices(glm::vec3(0.0f, 10.0f, 20.0f), glm::vec3(0.0f));
    const glm::mat4 m4Shadow = pShadowMap->GetShadowMatrix();

    // The light's eye is a quarter of the way to the light, looking at the origin.
    const glm::vec3 v3Eye(0.0f, 2.5f, 5.0f);
    const glm::vec3 v3Forward = glm::normalize(-v3Eye);
    const ShadowPoint kPoints[] = {
        {"the target", glm::vec3(0.0f), glm::vec3(0.5f, 0.5f, 0.0f), false},
        {"near plane", v3Eye + 0.1f * v3Forward, glm::vec3(0.5f, 0.5f, 0.0f), true},
        {"far plane", v3Eye + 100.0f * v3Forward, glm::vec3(0.5f, 0.5f, 1.0f), true},
        // One unit right of the target (+x seen from a light looking down -z) is to the right in the texture.
        {"right of the target", glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.5f + 0.5f / glm::length(v3Eye), 0.5f, 0.0f),
         false},
    };
    for (const ShadowPoint& point : kPoints)
    {
        const glm::vec3 v3Texture = ToShadowTexture(m4Shadow, point.v3World);
        EXPECT_NEAR(v3Texture.x, point.v3Expected.x, 1e-4) << point.pWhat;
        EXPECT_NEAR(v3Texture.y, point.v3Expected.y, 1e-4) << point.pWhat;
        if (point.bCheckDepth)
        {
            EXPECT_NEAR(v3Texture.z, point.v3Expected.z, 1e-4) << point.pWhat;
        }
    }
}

} // namespace
