// The shader classes' draw operations, drawn into an off-screen target and read back:
// the GL state they leave, which meshes and textures they draw, the uniform values
// they upload, and the sky box's face order.
#include "GLTestWindow.h"
#include "ShaderClassFixtures.h"

#include "QORV_BlendingShader.h"
#include "QORV_BrightPassShader.h"
#include "QORV_ColorShader.h"
#include "QORV_EnvironmentMappingShader.h"
#include "QORV_GaussShader1.h"
#include "QORV_GaussShader2.h"
#include "QORV_LensFlareShader.h"
#include "QORV_ParallaxMappingShader.h"
#include "QORV_SimpleTextureShader.h"
#include "QORV_Skybox.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sys/stat.h>

namespace
{

using namespace QORV;
using namespace QORV::Test;

// A cube map whose six faces are one colour.
GLuint SolidCubeMap(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const std::uint8_t aTexel[4] = {r, g, b, 255};
    GLuint glnTextureID = 0;
    glGenTextures(1, &glnTextureID);
    glBindTexture(GL_TEXTURE_CUBE_MAP, glnTextureID);
    // The six face targets are consecutive enum values, so adding 0 to 5 to the positive X face
    // reaches each one. A cube map is complete only when all six faces have the same size and
    // format.
    for (int iFace = 0; iFace < 6; ++iFace)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + iFace, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, aTexel);
    // The default minifying filter reads mipmap levels. Only level 0 is given here, so without
    // this line the texture would be incomplete and would not show its colour.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return glnTextureID;
}

// Textures that every lit shader can draw with: grey colour, flat normal, no height.
void GiveLitTextures(TwoQuadModel& model)
{
    model.SetTextureIDForAllMeshes(Color, SolidTexture(160, 160, 160));
    model.SetTextureIDForAllMeshes(Specular, SolidTexture(128, 128, 128));
    // With the usual mapping of 0..255 to -1..1 this is about (0, 0, 1), a normal that points
    // straight out of the surface.
    model.SetTextureIDForAllMeshes(Normal, SolidTexture(128, 128, 255));
    model.SetTextureIDForAllMeshes(Bump, SolidTexture(0, 0, 0));
}

const glm::mat4 Identity(1.0f);

// With identity matrices the quads keep their clip-space positions and fill the target. The white
// texture serves as a shadow map that reads 1.0, the farthest depth, everywhere, and the light and
// the camera share a point in front of the quads.
void RenderParallax(TwoQuadModel& model)
{
    ParallaxMappingShader::GetInstance()->Render(&model, SolidTexture(255, 255, 255), glm::vec3(0.0f, 0.0f, 5.0f),
                                                 glm::vec3(0.0f, 0.0f, 5.0f), Identity, Identity, Identity);
}

void RenderEnvironment(TwoQuadModel& model)
{
    // Made on the first call and then reused, because SolidCubeMap creates a new texture each
    // time. It has to stay inside the function: a namespace-level constant would be set up before
    // any test has called EnsureGLContext.
    static const GLuint s_glnCubeMapID = SolidCubeMap(230, 200, 40);
    EnvironmentMappingShader::GetInstance()->Render(&model, s_glnCubeMapID, glm::vec3(0.0f, 0.0f, 5.0f),
                                                    glm::vec3(0.0f, 0.0f, 5.0f), Identity, Identity);
}

// The flare texture is the sixth argument and the depth texture the last. White depth reads as
// 1.0, which is behind the sun's z of 0.5. The signature matches TextureInput::render, so the
// function can be listed there directly.
void RenderLensFlare(TwoQuadModel& model, GLuint glnFlareTextureID)
{
    LensFlareShader::GetInstance()->Render(&model, glm::vec4(0.0f, 0.0f, 0.5f, 1.0f), glm::vec2(0.0f), 1.0f,
                                           glm::vec4(1.0f), glnFlareTextureID, SolidTexture(255, 255, 255));
}

struct DrawOperation
{
    const char* pName;
    std::function<void(TwoQuadModel&)> render;
    // Picks which of two outcomes the test demands. It is false for the parallax, environment and
    // colour shaders and true for the other draws in the list.
    bool bTurnsOnBackFaceCulling;
};

// GoogleTest finds this by the parameter's type, so it must stay in the same namespace as
// DrawOperation. Without it a failure would print the struct as raw bytes.
void PrintTo(const DrawOperation& param, std::ostream* pStream)
{
    *pStream << param.pName;
}

class DrawOperationState : public testing::TestWithParam<DrawOperation>
{
};

// Culling is either set to back faces or left exactly as the caller had it, no
// program stays bound, and the uploads match the programs' uniform types.
TEST_P(DrawOperationState, LeavesCullingAsDocumentedAndNoProgramBound)
{
    EnsureGLContext();
    BackgroundTarget target;
    TwoQuadModel model;
    GiveLitTextures(model);
    // Drops an error flagged during set-up, so that the check at the end speaks for the draw
    // alone.
    glGetError();

    // Starts from the opposite of what a culling draw must leave. GL's default mode is already
    // GL_BACK, so without GL_FRONT here a draw that wrongly set the mode would look the same as
    // one that left it alone.
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    GetParam().render(model);

    // Starts at -1 so that a query which writes nothing cannot pass for "no program bound", which
    // is 0.
    GLint iProgram = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
    EXPECT_EQ(iProgram, 0);
    GLint iCullFaceMode = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &iCullFaceMode);
    if (GetParam().bTurnsOnBackFaceCulling)
    {
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_EQ(iCullFaceMode, GL_BACK);
    }
    else
    {
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        EXPECT_EQ(iCullFaceMode, GL_FRONT);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Guards against state that matches only because the draw did nothing. HalfCentre points into
    // the temporary image, which lives just to the end of this expression, so the pointer must not
    // be stored and used later.
    EXPECT_FALSE(IsBackground(HalfCentre(target.ReadColor(), 1))) << "nothing was drawn";
}

// The last argument turns pName into the end of the test's name. GoogleTest accepts only letters,
// digits and underscores there, and each name must be unique within the list.
INSTANTIATE_TEST_SUITE_P(
    AllDrawOperations, DrawOperationState,
    testing::Values(
        DrawOperation{"ParallaxMapping", RenderParallax, false},
        DrawOperation{"EnvironmentMapping",
                      [](TwoQuadModel& model) {
                          // The environment shader draws flagged meshes only. Without the flag
                          // nothing would reach the target and the final pixel check would fail.
                          model.SetEnvironmentMapped(true);
                          RenderEnvironment(model);
                      },
                      false},
        DrawOperation{"Color", [](TwoQuadModel& model) { ColorShader::GetInstance()->Render(&model, Identity); },
                      false},
        DrawOperation{"SimpleTexture",
                      [](TwoQuadModel& model) { SimpleTextureShader::GetInstance()->Render(&model, Identity); }, true},
        DrawOperation{
            "BrightPass",
            [](TwoQuadModel& model) { BrightPassShader::GetInstance()->Render(&model, SolidTexture(255, 255, 255)); },
            true},
        DrawOperation{
            "Gauss1",
            [](TwoQuadModel& model) { GaussShader1::GetInstance()->Render(&model, SolidTexture(160, 160, 160)); },
            true},
        DrawOperation{
            "Gauss2",
            [](TwoQuadModel& model) { GaussShader2::GetInstance()->Render(&model, SolidTexture(160, 160, 160)); },
            true},
        DrawOperation{"Blending",
                      [](TwoQuadModel& model) {
                          BlendingShader::GetInstance()->Render(&model, SolidTexture(128, 128, 128),
                                                                SolidTexture(128, 128, 128));
                      },
                      true},
        DrawOperation{"LensFlare",
                      [](TwoQuadModel& model) {
                          // The sprite is centred; look at it through mesh 1's test pixel.
                          LensFlareShader::GetInstance()->Render(
                              &model, glm::vec4(0.0f, 0.0f, 0.5f, 1.0f), glm::vec2(0.5f, 0.0f), 1.0f, glm::vec4(1.0f),
                              SolidTexture(255, 255, 255), SolidTexture(255, 255, 255));
                      },
                      true}),
    [](const testing::TestParamInfo<DrawOperation>& info) { return info.param.pName; });

// The first two flags are what the model is given, and the last two say which halves of the target
// must then differ from the background.
struct MeshSelection
{
    const char* pName;
    std::function<void(TwoQuadModel&)> render;
    bool bMesh0EnvironmentMapped;
    bool bMesh1EnvironmentMapped;
    bool bMesh0Drawn;
    bool bMesh1Drawn;
};

void PrintTo(const MeshSelection& param, std::ostream* pStream)
{
    *pStream << param.pName;
}

class MeshSelectionByFlag : public testing::TestWithParam<MeshSelection>
{
};

// The parallax and environment shaders split a model by its per-mesh flag; the
// colour shader of the shadow pass draws every mesh.
TEST_P(MeshSelectionByFlag, DrawsExactlyTheMeshesItOwns)
{
    EnsureGLContext();
    const MeshSelection& selection = GetParam();
    BackgroundTarget target;
    TwoQuadModel model;
    GiveLitTextures(model);
    model.SetEnvironmentMapped(0, selection.bMesh0EnvironmentMapped);
    model.SetEnvironmentMapped(1, selection.bMesh1EnvironmentMapped);

    selection.render(model);

    // Kept in a named variable because HalfCentre returns pointers into it and both halves are
    // read from the same picture.
    const Image image = target.ReadColor();
    // The case name is part of the file name, so the cases do not overwrite each other's pictures.
    SavePNG(image, std::string("shaderclasses_meshes_") + selection.pName);
    // Comparing with the expected flag checks both directions: a mesh that should be drawn must
    // show, and one that should be skipped must leave the background untouched.
    EXPECT_EQ(!IsBackground(HalfCentre(image, 0)), selection.bMesh0Drawn);
    EXPECT_EQ(!IsBackground(HalfCentre(image, 1)), selection.bMesh1Drawn);
}

// The first two cases use the same flags, mesh 0 flagged and mesh 1 not, and expect opposite
// halves. Together they show that the two shaders cover such a model with no gap and no overlap.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshSelectionByFlag,
    testing::Values(MeshSelection{"ParallaxSkipsTheFlaggedMesh", RenderParallax, true, false, false, true},
                    MeshSelection{"EnvironmentDrawsOnlyTheFlaggedMesh", RenderEnvironment, true, false, true, false},
                    MeshSelection{"ParallaxDrawsNothingWhenAllAreFlagged", RenderParallax, true, true, false, false},
                    MeshSelection{"EnvironmentDrawsAllWhenAllAreFlagged", RenderEnvironment, true, true, true, true},
                    MeshSelection{"ColorDrawsFlaggedMeshesToo",
                                  [](TwoQuadModel& model) { ColorShader::GetInstance()->Render(&model, Identity); },
                                  true, true, true, true}),
    [](const testing::TestParamInfo<MeshSelection>& info) { return info.param.pName; });

TEST(SimpleTextureShaderDraw, EachMeshShowsItsColourTextureUnderViewProjectionTimesModel)
{
    EnsureGLContext();
    BackgroundTarget target;
    TwoQuadModel model;
    model.SetMeshTexture(0, Color, SolidTexture(255, 0, 0));
    model.SetMeshTexture(1, Color, SolidTexture(0, 255, 0));
    // Scaled first, then moved right: the model lands on x in [0, 1]. The other order
    // of multiplication would put it on [-0.25, 0.75].
    model.Scale(0.5f);
    // The seam between the meshes moves from x = 0 to 0.5, so mesh 0 covers [0, 0.5] and mesh 1
    // covers [0.5, 1]. Vertically the model covers [-0.5, 0.5], which includes the middle row that
    // is sampled.
    SimpleTextureShader::GetInstance()->Render(&model, glm::translate(Identity, glm::vec3(0.5f, 0.0f, 0.0f)));

    const Image image = target.ReadColor();
    SavePNG(image, "shaderclasses_simple_texture");
    // Maps x from [-1, 1] to a column of the 64-pixel image: 0.25 gives 1.25 * 0.5 * 64 = 40, and
    // 0.75 gives 56. The argument must stay below 1, since 1 itself gives 64, one past the last
    // column.
    const auto NDCPixel = [&](float fX) {
        return image.At(static_cast<int>((fX + 1.0f) * 0.5f * image.iWidth), image.iHeight / 2);
    };
    // The two probes lie in the middle of each mesh's range, well away from the seam and the outer
    // edges.
    const std::uint8_t* pLeft = NDCPixel(0.25f);
    const std::uint8_t* pRight = NDCPixel(0.75f);
    EXPECT_EQ(pLeft[0], 255);
    EXPECT_EQ(pLeft[1], 0);
    EXPECT_EQ(pRight[0], 0);
    EXPECT_EQ(pRight[1], 255);
    // This probe tells the two orders apart: -0.1 lies left of [0, 1] but inside [-0.25, 0.75], so
    // the wrong order would colour it.
    EXPECT_TRUE(IsBackground(NDCPixel(-0.1f)));
}

struct TextureInput
{
    const char* pName;
    std::function<void(TwoQuadModel&, GLuint)> render; // draws with the given texture as the tested input
};

void PrintTo(const TextureInput& param, std::ostream* pStream)
{
    *pStream << param.pName;
}

class PostProcessingInput : public testing::TestWithParam<TextureInput>
{
};

// Each pass reads the input it is meant to read: a white input makes a brighter
// picture than a black one, with every other input held grey.
TEST_P(PostProcessingInput, WhiteInputIsBrighterThanBlack)
{
    EnsureGLContext();
    float afLuminance[2] = {0.0f, 0.0f};
    // Round 0 draws with black and round 1 with white. Each round has a fresh target and model, so
    // nothing from the first can show in the second.
    for (int iInput = 0; iInput < 2; ++iInput)
    {
        BackgroundTarget target;
        TwoQuadModel model;
        // The model's own textures are the same in both rounds. A pass that sampled one of them
        // instead of its argument would give equal luminances and fail.
        model.SetTextureIDForAllMeshes(Color, SolidTexture(128, 128, 128));
        model.SetTextureIDForAllMeshes(Normal, SolidTexture(128, 128, 128));
        GetParam().render(model, iInput == 0 ? SolidTexture(0, 0, 0) : SolidTexture(255, 255, 255));
        // 64 / 2 - 2 = 30, so the 4 x 4 block covers pixels 30 to 33 in both directions. It
        // straddles the seam at column 32 and takes in both meshes.
        const int iCorner = BackgroundTarget::Size / 2 - 2;
        afLuminance[iInput] = target.ReadColor().MeanLuminance(iCorner, iCorner, 4, 4);
    }
    EXPECT_GT(afLuminance[1], afLuminance[0] + 20.0f) << "black " << afLuminance[0] << ", white " << afLuminance[1];
}

// Blending appears twice, each time with one input varied and the other held grey, so an input
// that has no effect on the result fails a case of its own.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PostProcessingInput,
    testing::Values(
        TextureInput{"BrightPass", [](TwoQuadModel& model,
                                      GLuint glnInput) { BrightPassShader::GetInstance()->Render(&model, glnInput); }},
        TextureInput{"Gauss1", [](TwoQuadModel& model,
                                  GLuint glnInput) { GaussShader1::GetInstance()->Render(&model, glnInput); }},
        TextureInput{"Gauss2", [](TwoQuadModel& model,
                                  GLuint glnInput) { GaussShader2::GetInstance()->Render(&model, glnInput); }},
        TextureInput{"BlendingScene",
                     [](TwoQuadModel& model, GLuint glnInput) {
                         BlendingShader::GetInstance()->Render(&model, glnInput, SolidTexture(128, 128, 128));
                     }},
        TextureInput{"BlendingGlow",
                     [](TwoQuadModel& model, GLuint glnInput) {
                         BlendingShader::GetInstance()->Render(&model, SolidTexture(128, 128, 128), glnInput);
                     }},
        TextureInput{"LensFlareSprite", RenderLensFlare}),
    [](const testing::TestParamInfo<TextureInput>& info) { return info.param.pName; });

// Compares the first iCount floats of a uniform. iCount must not exceed 16, the size of the
// buffer. pName must match the GLSL spelling exactly, because a name that the program does not
// have ends the check without a failure.
void ExpectUniform(GLuint glnProgramID, const char* pName, const float* pExpected, int iCount)
{
    float afValues[16] = {};
    if (!ReadUniform(glnProgramID, pName, afValues))
        return; // not read by this program's GLSL, so the driver dropped it
    // The tolerance is there because the expected products are worked out again in the test and
    // may round differently from those in the shader class.
    for (int i = 0; i < iCount; ++i)
        EXPECT_NEAR(afValues[i], pExpected[i], 1e-4f) << pName << "[" << i << "]";
}

// glm and GL both store matrices column by column, so the floats line up without a transpose. In a
// failure message, index 4 is the top of the second column.
void ExpectUniform(GLuint glnProgramID, const char* pName, const glm::mat4& m4Expected)
{
    ExpectUniform(glnProgramID, pName, glm::value_ptr(m4Expected), 16);
}

// A mat3 is nine packed floats on both sides, with no padding per column, so index 3 starts the
// second column.
void ExpectUniform(GLuint glnProgramID, const char* pName, const glm::mat3& m3Expected)
{
    ExpectUniform(glnProgramID, pName, glm::value_ptr(m3Expected), 9);
}

void ExpectUniform(GLuint glnProgramID, const char* pName, const glm::vec3& v3Expected)
{
    ExpectUniform(glnProgramID, pName, glm::value_ptr(v3Expected), 3);
}

// A sampler uniform holds the number of a texture unit, so it is read as an int. The starting -1
// is not a valid unit.
void ExpectSampler(GLuint glnProgramID, const char* pName, int iUnit)
{
    int iValue = -1;
    if (ReadUniform(glnProgramID, pName, &iValue))
    {
        EXPECT_EQ(iValue, iUnit) << pName;
    }
}

// A placed model and a real camera, so that every product and its order shows.
struct SceneMatrices
{
    // Must stay above m4ViewProjection, whose initialiser reads it: members are initialised in the
    // order of their declaration.
    glm::mat4 m4View = glm::lookAt(glm::vec3(3.0f, 2.0f, 6.0f), glm::vec3(0.5f, 0.0f, 0.0f),
                                   glm::vec3(0.0f, 1.0f, 0.0f));
    glm::mat4 m4ViewProjection = glm::perspective(glm::radians(60.0f), 1.6f, 0.1f, 100.0f) * m4View;
    // glm multiplies each new step on the right, so a point is moved first and scaled afterwards.
    // The origin goes to (1, -2, 0.25) and then to (0.5, -1, 0.125).
    glm::mat4 m4Shadow = glm::translate(glm::scale(Identity, glm::vec3(0.5f)), glm::vec3(1.0f, -2.0f, 0.25f));
    glm::vec3 v3Light = glm::vec3(10.0f, 20.0f, -5.0f);
    // The same point as the eye in m4View, so in view space the camera lies at the origin.
    glm::vec3 v3Camera = glm::vec3(3.0f, 2.0f, 6.0f);
};

void PlaceModel(TwoQuadModel& model)
{
    model.Translate(glm::vec3(1.0f, 2.0f, 3.0f));
    // The scale is uneven on purpose. For a pure scale of (2, 1, 0.5) the inverse transpose is
    // (0.5, 1, 2), so uploading the plain upper 3 x 3 matrix as the normal matrix would show. With
    // no scale at all the two would be equal.
    model.Scale(glm::vec3(2.0f, 1.0f, 0.5f));
}

TEST(SceneShaderUniforms, ParallaxUploadsModelViewBasedMatricesAndWorldPositions)
{
    EnsureGLContext();
    BackgroundTarget target;
    TwoQuadModel model;
    GiveLitTextures(model);
    PlaceModel(model);
    const SceneMatrices scene;
    ParallaxMappingShader* pShader = ParallaxMappingShader::GetInstance();
    // The light and the camera are both vec3 and the last three arguments are all mat4, so a
    // swapped pair would still compile. The scene gives each a different value, which lets the
    // checks below notice a swap.
    pShader->Render(&model, SolidTexture(255, 255, 255), scene.v3Light, scene.v3Camera, scene.m4Shadow,
                    scene.m4ViewProjection, scene.m4View);

    const GLuint glnProgramID = pShader->GetProgramID();
    const glm::mat4 m4Model = model.GetModelMatrix();
    const glm::mat4 m4ModelView = scene.m4View * m4Model;
    ExpectUniform(glnProgramID, "m4ModelViewProjectionMatrix", scene.m4ViewProjection * m4Model);
    ExpectUniform(glnProgramID, "m4ModelViewMatrix", m4ModelView);
    ExpectUniform(glnProgramID, "m4ShadowMatrix", scene.m4Shadow * m4Model);
    ExpectUniform(glnProgramID, "m4ViewMatrix", scene.m4View);
    ExpectUniform(glnProgramID, "m3NormalMatrix", glm::transpose(glm::inverse(glm::mat3(m4ModelView))));
    ExpectUniform(glnProgramID, "v3LightPosition", scene.v3Light);
    ExpectUniform(glnProgramID, "v3CameraPosition", scene.v3Camera);
    // Each sampler must have a unit of its own, since two samplers on one unit would read the same
    // texture.
    ExpectSampler(glnProgramID, "tShadowMap", 0);
    ExpectSampler(glnProgramID, "tColorTexture", 1);
    ExpectSampler(glnProgramID, "tSpecularTexture", 2);
    ExpectSampler(glnProgramID, "tNormalMap", 3);
    ExpectSampler(glnProgramID, "tBumpMap", 4);
}

TEST(SceneShaderUniforms, EnvironmentUploadsModelBasedNormalsAndViewSpacePositions)
{
    EnsureGLContext();
    BackgroundTarget target;
    TwoQuadModel model;
    PlaceModel(model);
    // Flags both meshes, because this shader passes over unflagged ones.
    model.SetEnvironmentMapped(true);
    const SceneMatrices scene;
    EnvironmentMappingShader* pShader = EnvironmentMappingShader::GetInstance();
    // The colour of the cube map does not matter here, as only uniforms are read back.
    pShader->Render(&model, SolidCubeMap(0, 0, 0), scene.v3Light, scene.v3Camera, scene.m4ViewProjection, scene.m4View);

    const GLuint glnProgramID = pShader->GetProgramID();
    const glm::mat4 m4Model = model.GetModelMatrix();
    ExpectUniform(glnProgramID, "m4ModelViewProjectionMatrix", scene.m4ViewProjection * m4Model);
    ExpectUniform(glnProgramID, "m4ModelViewMatrix", scene.m4View * m4Model);
    ExpectUniform(glnProgramID, "m4ModelMatrix", m4Model);
    // Built from the model matrix alone, unlike the parallax shader's, which also includes the
    // view. With the turned camera of SceneMatrices the two results differ, so mixing them up
    // would fail.
    ExpectUniform(glnProgramID, "m3NormalMatrix", glm::transpose(glm::inverse(glm::mat3(m4Model))));
    ExpectUniform(glnProgramID, "v3LightPosition", scene.v3Light);
    // w = 1 makes this a point, so the view's translation applies to it. With w = 0 it would only
    // be rotated.
    ExpectUniform(glnProgramID, "v3TransformedLightPosition", glm::vec3(scene.m4View * glm::vec4(scene.v3Light, 1.0f)));
    ExpectUniform(glnProgramID, "v3CameraPosition", scene.v3Camera);
    // The camera is the eye of the view, so the expected value is (0, 0, 0) apart from rounding.
    ExpectUniform(glnProgramID, "v3TransformedCameraPosition",
                  glm::vec3(scene.m4View * glm::vec4(scene.v3Camera, 1.0f)));
    ExpectSampler(glnProgramID, "tCubeMap", 0);
}

TEST(LensFlareUniforms, ArgumentsArriveUnchanged)
{
    EnsureGLContext();
    BackgroundTarget target;
    TwoQuadModel model;
    LensFlareShader* pShader = LensFlareShader::GetInstance();
    // Within each vector no two components are equal, so components that arrive in the wrong order
    // would be noticed.
    pShader->Render(&model, glm::vec4(0.1f, -0.2f, 0.9f, 1.0f), glm::vec2(-0.3f, 0.4f), 0.35f,
                    glm::vec4(0.9f, 0.8f, 0.7f, 0.6f), SolidTexture(255, 255, 255), SolidTexture(255, 255, 255));

    const GLuint glnProgramID = pShader->GetProgramID();
    const float afSun[4] = {0.1f, -0.2f, 0.9f, 1.0f};
    const float afPosition[2] = {-0.3f, 0.4f};
    const float fScale = 0.35f;
    const float afColor[4] = {0.9f, 0.8f, 0.7f, 0.6f};
    ExpectUniform(glnProgramID, "v4SunPosition", afSun, 4);
    ExpectUniform(glnProgramID, "v2LensFlarePosition", afPosition, 2);
    ExpectUniform(glnProgramID, "fLensFlareScale", &fScale, 1);
    ExpectUniform(glnProgramID, "v4LensFlareColor", afColor, 4);
    ExpectSampler(glnProgramID, "tDepthTexture", 0);
    ExpectSampler(glnProgramID, "tLensFlareTexture", 1);
}

// The program's own sky box model with one plain colour per face.
class ColouredSkybox : public Skybox
{
public:
    // Indexed by face texture, not by mesh. The colours all differ and use only 0 and 255, so the
    // drawn pixel can be compared exactly.
    static constexpr std::uint8_t FaceColours[NumFaces][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                                              {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

    // Runs after Skybox's own constructor, so these textures replace whatever IDs that one set. It
    // creates textures, so a GL context must exist before the object does.
    ColouredSkybox()
    {
        for (unsigned int nFace = 0; nFace < NumFaces; ++nFace)
            m_glnFaceTextureIDs[nFace] = SolidTexture(FaceColours[nFace][0], FaceColours[nFace][1],
                                                      FaceColours[nFace][2]);
    }
};

const char* const SkyboxFile = "resources/models/skybox.obj";

// Where each mesh of the sky box file lies: the mean of its vertices.
std::vector<glm::vec3> MeshCentres(const char* pFileName)
{
    // The importer owns the scene it returns and frees it at the end of this function, which is
    // why the centres are copied out by value.
    Assimp::Importer importer;
    // Joining merges identical vertices, so that a corner shared by two triangles is not counted
    // twice in the mean.
    const aiScene* pScene = importer.ReadFile(pFileName, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
    std::vector<glm::vec3> vCentres;
    // ReadFile returns null on failure. The loop then does not run and the caller gets an empty
    // list.
    for (unsigned int nMesh = 0; pScene != nullptr && nMesh < pScene->mNumMeshes; ++nMesh)
    {
        const aiMesh* pMesh = pScene->mMeshes[nMesh];
        glm::vec3 v3Sum(0.0f);
        for (unsigned int nVertex = 0; nVertex < pMesh->mNumVertices; ++nVertex)
            v3Sum += glm::vec3(pMesh->mVertices[nVertex].x, pMesh->mVertices[nVertex].y, pMesh->mVertices[nVertex].z);
        vCentres.push_back(v3Sum / static_cast<float>(pMesh->mNumVertices));
    }
    return vCentres;
}

// Looking from the box's middle at each mesh in turn shows the face texture that
// belongs on it: face texture 0 on the last mesh, face texture 5 on the first.
TEST(SkyboxDraw, FaceTexturesGoOnTheMeshesInReverseOrder)
{
    EnsureGLContext();
    struct stat fileStatus;
    // Checked before the import so that a missing file is reported as such and not as a wrong
    // number of meshes.
    ASSERT_EQ(stat(SkyboxFile, &fileStatus), 0) << SkyboxFile << " was not generated";
    const std::vector<glm::vec3> vCentres = MeshCentres(SkyboxFile);
    // Has to stop the test, because the loop below indexes the list up to 5 and computes 5 -
    // nMesh.
    ASSERT_EQ(vCentres.size(), 6u);
    // The mean of the six mesh centres, so the box need not be centred on the origin.
    glm::vec3 v3BoxCentre(0.0f);
    for (const glm::vec3& v3Centre : vCentres)
        v3BoxCentre += v3Centre / 6.0f;

    ColouredSkybox skybox;
    BackgroundTarget target;
    glDisable(GL_CULL_FACE); // as the scene draws the sky box
    glEnable(GL_DEPTH_TEST);
    for (unsigned int nMesh = 0; nMesh < 6; ++nMesh)
    {
        const glm::vec3 v3Direction = glm::normalize(vCentres[nMesh] - v3BoxCentre);
        // lookAt needs an up vector that is not parallel to the view direction, or its cross
        // product vanishes. For the top and bottom faces the direction is close to the y axis, so
        // z serves as up instead.
        const glm::vec3 v3Up = std::abs(v3Direction.y) > 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f)
                                                              : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::mat4 m4View = glm::lookAt(v3BoxCentre, v3BoxCentre + v3Direction, v3Up);
        const glm::mat4 m4ViewProjection = glm::perspective(glm::radians(60.0f), 1.0f, 0.01f, 10000.0f) * m4View;

        // Without this a draw that produced nothing would leave the previous face in the target.
        // Cleared, it shows the background, which matches none of the face colours.
        target.Clear();
        SimpleTextureShader::GetInstance()->RenderSkybox(&skybox, m4ViewProjection);

        const Image image = target.ReadColor();
        SavePNG(image, "shaderclasses_skybox_mesh" + std::to_string(nMesh));
        const int iCentre = BackgroundTarget::Size / 2;
        const std::uint8_t* pCentre = image.At(iCentre, iCentre);
        // Mesh 0 must show face 5 (0, 255, 255), and mesh 5 must show face 0 (255, 0, 0).
        const std::uint8_t* pExpected = ColouredSkybox::FaceColours[5 - nMesh];
        EXPECT_EQ(pCentre[0], pExpected[0]) << "mesh " << nMesh;
        EXPECT_EQ(pCentre[1], pExpected[1]) << "mesh " << nMesh;
        EXPECT_EQ(pCentre[2], pExpected[2]) << "mesh " << nMesh;
    }
    // GL state belongs to the context and outlives the test, so the depth test enabled above is
    // switched off again.
    glDisable(GL_DEPTH_TEST);

    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "the sky box draw must leave culling to its caller";
    GLint iProgram = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
    EXPECT_EQ(iProgram, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
