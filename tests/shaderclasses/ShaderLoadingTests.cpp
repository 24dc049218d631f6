// Shader loading as the console shows it: the lines written for a good pair, for a
// missing file and for a compile error, a GL error left pending by earlier work, and
// the shader classes loading their own file pairs once; a pair made into one program
// per case of its fragment stage.
#include "GLTestWindow.h"

#include "QORV_BlendingShader.h"
#include "QORV_BrightPassShader.h"
#include "QORV_ColorShader.h"
#include "QORV_EnvironmentMappingShader.h"
#include "QORV_GaussShader1.h"
#include "QORV_GaussShader2.h"
#include "QORV_IShader.h"
#include "QORV_LensFlareShader.h"
#include "QORV_ParallaxMappingShader.h"
#include "QORV_SimpleTextureShader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Exposes the loader to the tests; the shader classes keep it to themselves.
class FixtureShader : public QORV::IShader
{
public:
    using IShader::LoadProgram;
    using IShader::LoadProgramCases;
    using IShader::m_vglnCaseProgramIDs;
    using IShader::PrintInfoLog;
};

struct Console
{
    std::string out;
    std::string err;
};

template <typename Action>
Console CaptureConsole(Action action)
{
    std::cout.flush();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    action();
    std::cout.flush();
    Console console;
    console.out = testing::internal::GetCapturedStdout();
    console.err = testing::internal::GetCapturedStderr();
    return console;
}

// Small GLSL files, written once per process.
class ShaderFiles
{
public:
    static const ShaderFiles& Get()
    {
        static ShaderFiles s_Files;
        return s_Files;
    }

    std::string Path(const char* pName) const { return m_Folder + "/" + pName; }
    const std::string& Folder() const { return m_Folder; }

private:
    ShaderFiles()
    {
        // Outside the repository root, so that no shader/ folder is found from it.
        m_Folder = HALCYRA_TEST_OUTPUT_DIR "/shaderclasses-fixtures";
        mkdir(m_Folder.c_str(), 0755);
        // v3Position comes from the prelude, as in every vertex stage.
        Write("good.vert", "#version 330 core\n"
                           "void main() { gl_Position = vec4(v3Position, 1.0); }\n");
        Write("good.frag", "#version 330 core\n"
                           "out vec4 v4Color;\n"
                           "void main() { v4Color = vec4(1.0); }\n");
        Write("bad.frag", "#version 330 core\n"
                          "out vec4 v4Color;\n"
                          "void main() { v4Color = vec4(1.0) }\n");
        Write("bad.vert", "#version 330 core\n"
                          "void main() { gl_Position = vec4(1.0) }\n");
        // RED reads a uniform the plain case has not; BROKEN misses a semicolon.
        Write("cases.frag", "#version 330 core\n"
                            "out vec4 v4Color;\n"
                            "uniform vec4 v4Red;\n"
                            "void main() {\n"
                            "#if defined(RED)\n"
                            "    v4Color = v4Red;\n"
                            "#elif defined(BROKEN)\n"
                            "    v4Color = vec4(1.0)\n"
                            "#else\n"
                            "    v4Color = vec4(0.0, 0.0, 1.0, 1.0);\n"
                            "#endif\n"
                            "}\n");
        // Compiles, but a program without a main function does not link.
        Write("nomain.frag", "#version 330 core\n"
                             "out vec4 v4Color;\n");
    }

    void Write(const char* pName, const char* pText) const { std::ofstream(Path(pName)) << pText; }

    std::string m_Folder;
};

TEST(ShaderLoading, GoodPairWritesOnlyItsTwoLoadingLinesAndLinks)
{
    QORV::Test::EnsureGLContext();
    const ShaderFiles& files = ShaderFiles::Get();
    const std::string vertex = files.Path("good.vert");
    const std::string fragment = files.Path("good.frag");

    FixtureShader shader;
    bool bOk = false;
    const Console console = CaptureConsole([&] { bOk = shader.LoadProgram(vertex.c_str(), fragment.c_str()); });

    EXPECT_TRUE(bOk);
    EXPECT_EQ(console.out, "DEBUG(IShader): Loading: " + vertex + "\nDEBUG(IShader): Loading: " + fragment + "\n");
    EXPECT_EQ(console.err, "");
    ASSERT_TRUE(glIsProgram(shader.GetProgramID()));
    GLint iLinked = GL_FALSE;
    glGetProgramiv(shader.GetProgramID(), GL_LINK_STATUS, &iLinked);
    EXPECT_EQ(iLinked, GL_TRUE);

    // A clean link leaves an empty program log, and an empty log writes nothing.
    GLint iLogLength = -1;
    glGetProgramiv(shader.GetProgramID(), GL_INFO_LOG_LENGTH, &iLogLength);
    ASSERT_EQ(iLogLength, 0);
    const Console silence = CaptureConsole([&] { shader.PrintInfoLog(shader.GetProgramID()); });
    EXPECT_EQ(silence.out, "");
    EXPECT_EQ(silence.err, "");
}

struct FailureCase
{
    const char* pName;
    const char* pVertexFile;
    const char* pFragmentFile;
    bool bVertexFails;
};

void PrintTo(const FailureCase& param, std::ostream* pStream)
{
    *pStream << param.pName;
}

class ShaderLoadingFailure : public testing::TestWithParam<FailureCase>
{
};

// The failing file is named in an ERROR line, the driver's log follows as a second
// ERROR line, and nothing after the failing stage is loaded.
TEST_P(ShaderLoadingFailure, ReportsTheFailingFileThenTheInfoLog)
{
    QORV::Test::EnsureGLContext();
    const ShaderFiles& files = ShaderFiles::Get();
    const std::string vertex = files.Path(GetParam().pVertexFile);
    const std::string fragment = files.Path(GetParam().pFragmentFile);
    const std::string failing = GetParam().bVertexFails ? vertex : fragment;

    FixtureShader shader;
    bool bOk = true;
    const Console console = CaptureConsole([&] { bOk = shader.LoadProgram(vertex.c_str(), fragment.c_str()); });

    EXPECT_FALSE(bOk);
    EXPECT_EQ(shader.GetProgramID(), 0u);
    std::string expected = "DEBUG(IShader): Loading: " + vertex + "\n";
    if (!GetParam().bVertexFails)
        expected += "DEBUG(IShader): Loading: " + fragment + "\n";
    expected += "Error at compiling: " + failing + "\n";
    ASSERT_EQ(console.out.substr(0, expected.size()), expected) << console.out;

    const std::string infoLog = console.out.substr(expected.size());
    EXPECT_GT(infoLog.size(), 1u) << "the driver's info log is missing";
    EXPECT_EQ(infoLog.find("Loading: "), std::string::npos);
    // The ERROR header, once, completed by the one line that names the file and why:
    // the load check that ends the program adds nothing to it.
    EXPECT_EQ(console.err, "ERROR(IShader): Cannot compile shader file " + failing + ": " +
                               infoLog.substr(0, infoLog.find('\n')) + "\n");
}

// Two of the fixture files loaded by a fresh shader, with what the load wrote.
// With cases, one program per case of the fragment stage.
struct PairLoad
{
    PairLoad(const char* pVertexFile, const char* pFragmentFile, const std::vector<std::string>& vCases = {})
        : vertex(ShaderFiles::Get().Path(pVertexFile)),
          fragment(ShaderFiles::Get().Path(pFragmentFile))
    {
        QORV::Test::EnsureGLContext();
        console = CaptureConsole([&] {
            bOk = vCases.empty() ? shader.LoadProgram(vertex.c_str(), fragment.c_str())
                                 : shader.LoadProgramCases(vertex.c_str(), fragment.c_str(), vCases);
        });
    }

    const std::string vertex;
    const std::string fragment;
    FixtureShader shader;
    bool bOk = false;
    Console console;
};

TEST(ShaderLoading, CasesAreOneProgramEachFromFilesReadOnce)
{
    const PairLoad load("good.vert", "cases.frag", {"", "#define RED\n"});

    EXPECT_TRUE(load.bOk);
    EXPECT_EQ(load.console.out,
              "DEBUG(IShader): Loading: " + load.vertex + "\nDEBUG(IShader): Loading: " + load.fragment + "\n");
    EXPECT_EQ(load.console.err, "");
    const std::vector<GLuint>& vPrograms = load.shader.m_vglnCaseProgramIDs;
    ASSERT_EQ(vPrograms.size(), 2u);
    EXPECT_EQ(vPrograms[0], load.shader.GetProgramID());
    // Each case compiled its own code: only RED's reads the uniform.
    EXPECT_EQ(glGetUniformLocation(vPrograms[0], "v4Red"), -1);
    EXPECT_NE(glGetUniformLocation(vPrograms[1], "v4Red"), -1);
}

// A case that does not compile fails the load as the file's fault, said once.
TEST(ShaderLoading, ACaseThatFailsIsTheFilesCompileError)
{
    const PairLoad load("good.vert", "cases.frag", {"", "#define BROKEN\n", "#define RED\n"});

    EXPECT_FALSE(load.bOk);
    const std::string expected = "DEBUG(IShader): Loading: " + load.vertex +
                                 "\nDEBUG(IShader): Loading: " + load.fragment +
                                 "\nError at compiling: " + load.fragment + "\n";
    const std::string& out = load.console.out;
    const std::string& err = load.console.err;
    ASSERT_EQ(out.substr(0, expected.size()), expected) << out;
    EXPECT_EQ(out.find("Loading: ", expected.size()), std::string::npos);
    EXPECT_EQ(err.find("Cannot compile shader file " + load.fragment + ": "), err.find("Cannot"));
    EXPECT_EQ(err.rfind("Cannot"), err.find("Cannot")) << err;
}

TEST(ShaderLoading, ALinkFailureNamesThePairAndTheLinkLogsFirstLine)
{
    const PairLoad load("good.vert", "nomain.frag");

    EXPECT_FALSE(load.bOk);
    const std::string expected = "DEBUG(IShader): Loading: " + load.vertex +
                                 "\nDEBUG(IShader): Loading: " + load.fragment + "\n";
    ASSERT_EQ(load.console.out.substr(0, expected.size()), expected) << load.console.out;
    const std::string linkLog = load.console.out.substr(expected.size());
    ASSERT_GT(linkLog.size(), 1u) << "the driver's link log is missing";
    EXPECT_EQ(load.console.err, "ERROR(IShader): Cannot link shader program " + load.vertex + " + " + load.fragment +
                                    ": " + linkLog.substr(0, linkLog.find('\n')) + "\n");
}

// A file that cannot be read is said once, with its reason, and not compiled: the
// compiler's complaint about an empty text would name no file and no real fault.
TEST(ShaderLoading, AnUnreadableFileIsSaidOnceAndNotCompiled)
{
    const PairLoad load("absent.vert", "good.frag");

    EXPECT_FALSE(load.bOk);
    EXPECT_EQ(load.shader.GetProgramID(), 0u);
    EXPECT_EQ(load.console.out, "DEBUG(IShader): Loading: " + load.vertex + "\n");
    EXPECT_EQ(load.console.err, "Cannot read shader file " + load.vertex + ": it does not exist\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ShaderLoadingFailure,
                         testing::Values(FailureCase{"VertexSyntaxError", "bad.vert", "good.frag", true},
                                         FailureCase{"FragmentSyntaxError", "good.vert", "bad.frag", false}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.pName; });

TEST(ShaderLoading, PendingGLErrorIsReportedAndTheProgramStillLoads)
{
    QORV::Test::EnsureGLContext();
    const ShaderFiles& files = ShaderFiles::Get();
    const std::string vertex = files.Path("good.vert");
    const std::string fragment = files.Path("good.frag");

    glEnable(0xFFFF); // GL_INVALID_ENUM, left pending
    FixtureShader shader;
    bool bOk = false;
    const Console console = CaptureConsole([&] { bOk = shader.LoadProgram(vertex.c_str(), fragment.c_str()); });

    EXPECT_TRUE(bOk);
    EXPECT_TRUE(glIsProgram(shader.GetProgramID()));
    EXPECT_EQ(console.out, "DEBUG(IShader): Loading: " + vertex + "\nAn OpenGL error occurred: 1280\n" +
                               "DEBUG(IShader): Loading: " + fragment + "\n");
    EXPECT_EQ(console.err, "ERROR(OPENGL): ");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct ShaderClass
{
    const char* pName;
    std::function<const void*()> getInstance;
    const char* pVertexPath;
    const char* pFragmentPath;
};

void PrintTo(const ShaderClass& param, std::ostream* pStream)
{
    *pStream << param.pName;
}

class ShaderClassLoading : public testing::TestWithParam<ShaderClass>
{
};

// Each class compiles its own pair on the first call, and only then.
TEST_P(ShaderClassLoading, FirstCallLoadsItsPairLaterCallsReturnTheSameInstance)
{
    QORV::Test::EnsureGLContext();
    const ShaderClass& shaderClass = GetParam();

    const void* pFirst = nullptr;
    const Console first = CaptureConsole([&] { pFirst = shaderClass.getInstance(); });
    EXPECT_EQ(first.out, std::string("DEBUG(IShader): Loading: ") + shaderClass.pVertexPath +
                             "\nDEBUG(IShader): Loading: " + shaderClass.pFragmentPath + "\n");
    EXPECT_EQ(first.err, "");
    ASSERT_NE(pFirst, nullptr);

    const void* pSecond = nullptr;
    const Console second = CaptureConsole([&] { pSecond = shaderClass.getInstance(); });
    EXPECT_EQ(pSecond, pFirst);
    EXPECT_EQ(second.out, "");
}

template <typename Shader>
ShaderClass Entry(const char* pName, const char* pVertexPath, const char* pFragmentPath)
{
    return ShaderClass{pName, [] { return static_cast<const void*>(Shader::GetInstance()); }, pVertexPath,
                       pFragmentPath};
}

INSTANTIATE_TEST_SUITE_P(
    AllNine, ShaderClassLoading,
    testing::Values(
        Entry<QORV::ParallaxMappingShader>("ParallaxMapping", "shader/Parallax.vert", "shader/Parallax.frag"),
        Entry<QORV::EnvironmentMappingShader>("EnvironmentMapping", "shader/EnvironmentMapping.vert",
                                              "shader/EnvironmentMapping.frag"),
        Entry<QORV::ColorShader>("Color", "shader/SimpleColoring.vert", "shader/SimpleColoring.frag"),
        Entry<QORV::SimpleTextureShader>("SimpleTexture", "shader/SimpleTexturing.vert", "shader/SimpleTexturing.frag"),
        Entry<QORV::BrightPassShader>("BrightPass", "shader/BrightPass.vert", "shader/BrightPass.frag"),
        Entry<QORV::GaussShader1>("Gauss1", "shader/GaussPass.vert", "shader/GaussPass1.frag"),
        Entry<QORV::GaussShader2>("Gauss2", "shader/GaussPass.vert", "shader/GaussPass2.frag"),
        Entry<QORV::BlendingShader>("Blending", "shader/Blending.vert", "shader/Blending.frag"),
        Entry<QORV::LensFlareShader>("LensFlare", "shader/LensFlare.vert", "shader/LensFlare.frag")),
    [](const testing::TestParamInfo<ShaderClass>& info) { return info.param.pName; });

// Without its files a shader class stops the program at its load check, after the
// one line that says why.
TEST(ShaderClassLoadingDeathTest, MissingFilesStopAtTheLoadCheck)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            QORV::Test::EnsureGLContext();
            if (chdir(ShaderFiles::Get().Folder().c_str()) != 0)
                std::abort();
            QORV::GaussShader2::GetInstance();
        },
        "Cannot read shader file shader/GaussPass.vert: [^\n]*\n$");
}

} // namespace
