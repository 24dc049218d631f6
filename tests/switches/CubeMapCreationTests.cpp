// The environment cube map is made on first use, in the first frame that draws it:
// with the environment map switched off nothing makes it, not even with every pass
// redrawn (which once made it at start-up), and switching the map on makes it in
// the next frame. Seen from outside the program: the context's textures, probed by
// binding each one as a cube map (a texture made for another target refuses).
#include "GLTestWindow.h"

#include "QORV_EnvironmentCubeMap.h"
#include "QORV_Scene.h"
#include "QORV_ScriptedInput.h"
#include "QORV_Switches.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

using namespace QORV;
using namespace QORV::Test;

// The sizes of the cube-map textures the context holds. GL hands out texture names
// counting up from 1, and the program makes a few dozen.
std::vector<int> CubeMapSizes()
{
    std::vector<int> viSizes;
    glGetError();
    for (GLuint glnName = 1; glnName < 4096; ++glnName)
    {
        if (!glIsTexture(glnName))
            continue;
        glBindTexture(GL_TEXTURE_CUBE_MAP, glnName);
        if (glGetError() != GL_NO_ERROR)
            continue;
        GLint iSize = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_WIDTH, &iSize);
        viSizes.push_back(iSize);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return viSizes;
}

TEST(CubeMapCreation, NeverWhileTheEnvironmentMapIsOffThenInTheFirstFrameThatDrawsIt)
{
    // As HALCYRA_REDRAW_ALL and --switch environment_map=off set them before start-up.
    setenv("HALCYRA_REDRAW_ALL", "1", 1);
    Switches::GetInstance()->Set(Switch::EnvironmentMap, false);
    ScriptedInput input;
    Scene* pScene = StartScriptedScene(input);
    unsetenv("HALCYRA_REDRAW_ALL");
    ASSERT_FALSE(Switches::GetInstance()->IsOn(Switch::Reuse)) << "every pass should be redrawn";

    EXPECT_TRUE(CubeMapSizes().empty()) << "made at start-up";
    for (int iFrame = 0; iFrame < 3; ++iFrame)
        pScene->RenderFrame(0.1);
    EXPECT_TRUE(CubeMapSizes().empty()) << "made with the environment map off";

    Switches::GetInstance()->Set(Switch::EnvironmentMap, true);
    pScene->RenderFrame(0.1);
    EXPECT_EQ(CubeMapSizes(), std::vector<int>{EnvironmentCubeMap::FaceSize});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
