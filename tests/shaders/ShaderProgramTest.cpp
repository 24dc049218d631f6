// Every GLSL pair the program loads compiles and links, and keeps each uniform
// the C++ side sets: a uniform the compiler drops (unused) gets location -1, and
// the value set on it silently goes nowhere.
#include "GLTestWindow.h"
#include "ShaderTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// The type is the one glGetActiveUniform must report, and GL keeps the sampler kinds apart: a
// tShadowMap declared as sampler2D instead of sampler2DShadow links, but fails the comparison in
// the test.
struct UniformSpec
{
    const char* pName;
    GLenum eType;
};

// One linked pair. A vertex file may serve several entries, as GaussPass.vert does, but each
// fragment file may appear once only, because ProgramName turns it into the test's name.
struct ProgramSpec
{
    const char* pVertexFile;
    const char* pFragmentFile;
    std::vector<UniformSpec> vUniforms;
};

// The check runs from this table to the program and not back: an active uniform that is missing
// here passes unnoticed, so a uniform newly set from C++ needs its own row.
const ProgramSpec kPrograms[] = {
    {"Parallax.vert",
     "Parallax.frag",
     {{"m4ModelViewProjectionMatrix", GL_FLOAT_MAT4},
      {"m4ModelViewMatrix", GL_FLOAT_MAT4},
      {"m4ShadowMatrix", GL_FLOAT_MAT4},
      {"m4ViewMatrix", GL_FLOAT_MAT4},
      {"m3NormalMatrix", GL_FLOAT_MAT3},
      {"v3LightPosition", GL_FLOAT_VEC3},
      {"v3CameraPosition", GL_FLOAT_VEC3},
      {"tShadowMap", GL_SAMPLER_2D_SHADOW},
      {"tColorTexture", GL_SAMPLER_2D},
      {"tSpecularTexture", GL_SAMPLER_2D},
      {"tNormalMap", GL_SAMPLER_2D},
      {"tBumpMap", GL_SAMPLER_2D}}},
    {"EnvironmentMapping.vert",
     "EnvironmentMapping.frag",
     {{"m4ModelViewProjectionMatrix", GL_FLOAT_MAT4},
      {"m4ModelViewMatrix", GL_FLOAT_MAT4},
      {"m4ModelMatrix", GL_FLOAT_MAT4},
      {"m3NormalMatrix", GL_FLOAT_MAT3},
      {"v3LightPosition", GL_FLOAT_VEC3},
      {"v3TransformedLightPosition", GL_FLOAT_VEC3},
      {"v3CameraPosition", GL_FLOAT_VEC3},
      {"v3TransformedCameraPosition", GL_FLOAT_VEC3},
      {"tCubeMap", GL_SAMPLER_CUBE}}},
    {"SimpleColoring.vert",
     "SimpleColoring.frag",
     {{"m4ModelViewProjectionMatrix", GL_FLOAT_MAT4}, {"v3Color", GL_FLOAT_VEC3}}},
    {"SimpleTexturing.vert",
     "SimpleTexturing.frag",
     {{"m4ModelViewProjectionMatrix", GL_FLOAT_MAT4}, {"tColorTexture", GL_SAMPLER_2D}}},
    {"BrightPass.vert", "BrightPass.frag", {{"tColorTexture", GL_SAMPLER_2D}}},
    {"GaussPass.vert", "GaussPass1.frag", {{"tColorTexture", GL_SAMPLER_2D}, {"fPixelOffset", GL_FLOAT}}},
    {"GaussPass.vert", "GaussPass2.frag", {{"tColorTexture", GL_SAMPLER_2D}, {"fPixelOffset", GL_FLOAT}}},
    {"Blending.vert", "Blending.frag", {{"tColorTexture1", GL_SAMPLER_2D}, {"tColorTexture2", GL_SAMPLER_2D}}},
    {"LensFlare.vert",
     "LensFlare.frag",
     {{"tLensFlareTexture", GL_SAMPLER_2D},
      {"tDepthTexture", GL_SAMPLER_2D},
      {"v4SunPosition", GL_FLOAT_VEC4},
      {"v2Aspect", GL_FLOAT_VEC2},
      {"v2LensFlarePosition", GL_FLOAT_VEC2},
      {"fLensFlareScale", GL_FLOAT},
      {"v4LensFlareColor", GL_FLOAT_VEC4}}},
};

// The models' vertex arrays bind no attribute names: each input must sit at its fixed location.
const std::map<std::string, GLint> kAttributeLocations = {
    {"v3Position", 0}, {"texcoord", 1}, {"normal", 2}, {"tangent", 3}, {"bitangent", 4}};

class ShaderProgramTest : public ::testing::TestWithParam<ProgramSpec>
{
protected:
    // GL calls need a current context, so it has to exist before the test body builds its program.
    void SetUp() override { QORV::Test::EnsureGLContext(); }
};

TEST_P(ShaderProgramTest, LinksWithEveryUniformActiveAndAttributesAtFixedLocations)
{
    const ProgramSpec& spec = GetParam();
    GLuint glnProgram = QORV::Test::BuildProgram(spec.pVertexFile, spec.pFragmentFile);
    // Stops here on a failed build, since every query below needs a linked program.
    ASSERT_NE(glnProgram, 0u);

    std::map<std::string, GLenum> activeUniforms;
    GLint iCount = 0;
    glGetProgramiv(glnProgram, GL_ACTIVE_UNIFORMS, &iCount);
    for (GLint i = 0; i < iCount; ++i)
    {
        // The 256 bytes include the terminator. A longer name would come back cut short and would
        // not match its table row.
        char name[256] = {};
        GLint iSize = 0;
        GLenum eType = 0;
        glGetActiveUniform(glnProgram, i, sizeof(name), nullptr, &iSize, &eType, name);
        activeUniforms[name] = eType;
    }
    for (const UniformSpec& uniform : spec.vUniforms)
    {
        EXPECT_NE(glGetUniformLocation(glnProgram, uniform.pName), -1) << uniform.pName << " is not active";
        // A uniform that was dropped is absent from the map too. Skipping the type check then
        // leaves one failure for it, from the location check above, instead of two.
        auto found = activeUniforms.find(uniform.pName);
        if (found != activeUniforms.end())
        {
            EXPECT_EQ(found->second, uniform.eType) << uniform.pName << " has the wrong GLSL type";
        }
    }

    glGetProgramiv(glnProgram, GL_ACTIVE_ATTRIBUTES, &iCount);
    // With no active attribute the loop below would check nothing and still pass.
    EXPECT_GE(iCount, 1);
    for (GLint i = 0; i < iCount; ++i)
    {
        char name[256] = {};
        GLint iSize = 0;
        GLenum eType = 0;
        glGetActiveAttrib(glnProgram, i, sizeof(name), nullptr, &iSize, &eType, name);
        auto expected = kAttributeLocations.find(name);
        // Has to be an ASSERT: the next line dereferences the iterator, which must not be end().
        ASSERT_NE(expected, kAttributeLocations.end()) << "unknown vertex input " << name;
        EXPECT_EQ(glGetAttribLocation(glnProgram, name), expected->second) << name;
    }
    // GL keeps an error flag set until it is read, so one check at the end covers all the queries
    // above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteProgram(glnProgram);
}

// Test names must be unique and free of dots, so the fragment file's name is cut at its first dot:
// "GaussPass1.frag" gives GaussPass1. The vertex name would give GaussPass twice. A name without a
// dot is kept whole, as find then returns npos.
std::string ProgramName(const ::testing::TestParamInfo<ProgramSpec>& info)
{
    std::string name = info.param.pFragmentFile;
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, ShaderProgramTest, ::testing::ValuesIn(kPrograms), ProgramName);

} // namespace
