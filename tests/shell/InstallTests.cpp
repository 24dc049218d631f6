// The programs installed into a temporary prefix and started from the root folder,
// as from a menu: they find their data beside them, and without it they say where
// they looked. A program in the build tree finds the data the build generated.
#include "DesktopDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using namespace QORV::Test;

const double kTimeLimit = 120.0;

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Started from "/": the first frame shows, Escape ends it with status 0, the data
// folder it changed to is said on standard error, and the data paths in its lines
// stay relative (the first frame loads the shaders).
void ExpectRunsFromTheRootFolder(const std::string& path, const std::string& dataFolder,
                                 const std::string& screenshotName)
{
    RunningProgram program({path}, "/");
    ASSERT_TRUE(WaitForSound(program)) << path << ": did not start";
    ASSERT_TRUE(WaitForPicture(screenshotName)) << path << ": the window stayed black";
    Shell("xdotool keydown Escape; sleep 0.3; xdotool keyup Escape");
    const ProgramResult result = program.Wait(kTimeLimit);
    EXPECT_TRUE(result.bExited);
    EXPECT_EQ(result.iExitStatus, 0) << result.stderrText;
    EXPECT_EQ(FirstLine(result.stderrText), "Halcyra reads its data from " + dataFolder);
    EXPECT_EQ(FirstLine(result.stdoutText), "DEBUG(QORVMain): Initializing GLFW");
    EXPECT_NE(result.stdoutText.find("DEBUG(TextureManager): Loading texture: resources/textures/"), std::string::npos)
        << result.stdoutText;
    EXPECT_NE(result.stdoutText.find("DEBUG(IShader): Loading: shader/"), std::string::npos) << result.stdoutText;
}

// What the build folder's own install wrote, kept aside while the tests install.
const std::string kRecord = HALCYRA_BUILD_DIR "/halcyra-installed.txt";

class InstallRecordKept : public testing::Environment
{
public:
    void SetUp() override { Shell("[ -e '" + kRecord + "' ] && mv '" + kRecord + "' '" + kRecord + ".kept'"); }
    void TearDown() override { Shell("[ -e '" + kRecord + ".kept' ] && mv '" + kRecord + ".kept' '" + kRecord + "'"); }
};
const testing::Environment* const s_pRecordKept = testing::AddGlobalTestEnvironment(new InstallRecordKept);

class InstalledProgram : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Prefix = FirstLine(Shell("mktemp -d /tmp/halcyra-install-XXXXXX"));
        s_InstallOutput = Shell("'" HALCYRA_CMAKE "' --install '" HALCYRA_BUILD_DIR "' --prefix '" + s_Prefix +
                                "' 2>&1 && echo installed");
    }

    static void TearDownTestSuite() { Shell("rm -rf '" + s_Prefix + "'"); }

    static std::string s_Prefix;
    static std::string s_InstallOutput;
};

std::string InstalledProgram::s_Prefix;
std::string InstalledProgram::s_InstallOutput;

TEST_F(InstalledProgram, PutsTheProgramsInBinAndTheirDataInShare)
{
    ASSERT_NE(s_InstallOutput.find("installed"), std::string::npos) << s_InstallOutput;
    for (const char* pProgram :
         {"halcyra", "halcyra-1024x768", "halcyra-1280x1024", "halcyra-1920x1080", "halcyra-800x600",
          "halcyra-classic-800x600", "halcyra-classic-1920x1080", "halcyra-capture", "halcyra-capture-800x600"})
        EXPECT_EQ(access((s_Prefix + "/bin/" + pProgram).c_str(), X_OK), 0) << pProgram;
    for (const char* pFile : {"shader/Parallax.frag", "resources/textures/earth.tga",
                              "resources/models/astronaut_v2.obj", "resources/sounds/sound1.mp3"})
        EXPECT_EQ(access((s_Prefix + "/share/halcyra/" + pFile).c_str(), R_OK), 0) << pFile;
}

// What a desktop needs to list the demo in its menu, and the notices a package ships.
TEST_F(InstalledProgram, BringsItsMenuEntryIconAndCopyright)
{
    const std::string entry = s_Prefix + "/share/applications/halcyra.desktop";
    const std::string validation = Shell("desktop-file-validate '" + entry + "' 2>&1 && echo valid");
    EXPECT_EQ(validation, "valid\n") << validation;
    EXPECT_NE(Shell("grep -x 'Exec=halcyra' '" + entry + "'"), "");
    EXPECT_NE(Shell("grep -x 'Icon=halcyra' '" + entry + "'"), "");
    // A 256 x 256 PNG with an alpha channel, where the icon theme looks for it.
    const std::string icon = s_Prefix + "/share/icons/hicolor/256x256/apps/halcyra.png";
    EXPECT_EQ(Shell("identify -format '%w %h %[channels]' '" + icon + "' 2>&1"), "256 256 srgba");
    EXPECT_EQ(Shell("grep -q '^License:' '" + s_Prefix + "/share/doc/halcyra/copyright' && echo found"), "found\n")
        << "no copyright file with its licences";
}

// The benchmark finds its data and its own shaders as the program does, from any folder.
TEST_F(InstalledProgram, BenchmarkRunsFromTheRootFolder)
{
    const ProgramResult result = RunProgram({s_Prefix + "/bin/halcyra-bench", "--frames", "1", "--warmup", "0"}, "/",
                                            600.0);
    ASSERT_TRUE(result.bExited);
    EXPECT_EQ(result.iExitStatus, 0) << result.stderrText;
    EXPECT_NE(result.stdoutText.find("floor"), std::string::npos) << result.stdoutText;
}

// A data copy without the benchmark's shaders: the missing file is named.
TEST_F(InstalledProgram, BenchmarkNamesAMissingShaderOfItsOwn)
{
    const std::string shaders = s_Prefix + "/share/halcyra/bench";
    Shell("mv '" + shaders + "' '" + shaders + ".away'");
    const ProgramResult result = RunProgram({s_Prefix + "/bin/halcyra-bench", "--frames", "1", "--warmup", "0"}, "/",
                                            600.0);
    Shell("mv '" + shaders + ".away' '" + shaders + "'");
    ASSERT_TRUE(result.bExited);
    EXPECT_NE(result.iExitStatus, 0);
    EXPECT_NE(result.stderrText.find("Cannot read shader file bench/shader/Floor.vert: it does not exist"),
              std::string::npos)
        << result.stderrText;
}

TEST_F(InstalledProgram, StartsFromTheRootFolderAndEndsOnEscape)
{
    ExpectRunsFromTheRootFolder(s_Prefix + "/bin/halcyra-800x600", s_Prefix + "/share/halcyra",
                                "installed-first-frame");
}

TEST_F(InstalledProgram, WithoutItsDataFolderSaysWhereItLookedAndFailsBeforeOpeningAWindow)
{
    const std::string data = s_Prefix + "/share/halcyra";
    Shell("mv '" + data + "' '" + data + ".away'");
    const ProgramResult result = RunProgram({s_Prefix + "/bin/halcyra-800x600"}, "/", kTimeLimit);
    Shell("mv '" + data + ".away' '" + data + "'");

    ASSERT_TRUE(result.bExited);
    EXPECT_NE(result.iExitStatus, 0);
    EXPECT_EQ(result.stdoutText, "") << "nothing is started before the data is found";
    EXPECT_EQ(result.stderrText, "Halcyra cannot find its data (shader/ and resources/) in /, " + data + "\n");
}

// The uninstall target removes what the last install wrote, in a prefix with a space,
// after cpack has run its own install and written its own manifest.
TEST(Uninstall, RemovesWhatTheLastInstallWroteWhateverThePrefixAndCpack)
{
    const std::string prefix = FirstLine(Shell("mktemp -d '/tmp/halcyra prefix XXXXXX'"));
    const std::string packages = FirstLine(Shell("mktemp -d /tmp/halcyra-packages-XXXXXX"));
    const std::string cmake = "'" HALCYRA_CMAKE "'";
    const std::string installed = Shell(cmake + " --install '" HALCYRA_BUILD_DIR "' --prefix '" + prefix +
                                        "' --component programs 2>&1 && echo installed");
    ASSERT_NE(installed.find("installed"), std::string::npos) << installed;
    EXPECT_EQ(access((prefix + "/bin/halcyra").c_str(), X_OK), 0);
    if (HALCYRA_MAKES_MANUALS)
    {
        EXPECT_EQ(access((prefix + "/share/man/man1/halcyra-capture.1.gz").c_str(), R_OK), 0);
    }
    EXPECT_EQ(access((prefix + "/share/bash-completion/completions/halcyra-bench").c_str(), R_OK), 0);
    const std::string packed = Shell("cd '" HALCYRA_BUILD_DIR "' && cpack -G DEB -B '" + packages +
                                     "' 2>&1 && echo packed");
    EXPECT_NE(packed.find("packed"), std::string::npos) << packed;
    const std::string removed = Shell(cmake + " --build '" HALCYRA_BUILD_DIR "' --target uninstall 2>&1");
    EXPECT_EQ(Shell("find '" + prefix + "' ! -type d"), "") << removed;
    EXPECT_EQ(removed.find("/usr/"), std::string::npos) << "removed the package's paths:\n" << removed;
    Shell("rm -rf '" + prefix + "' '" + packages + "'");
}

// The programs' package as CPack makes it: every program stripped, keeping the build
// id by which its debug symbols, packaged apart, are found.
TEST(ProgramsPackage, HoldsStrippedProgramsThatKeepTheirBuildIds)
{
    const std::string packages = FirstLine(Shell("mktemp -d /tmp/halcyra-packages-XXXXXX"));
    const std::string packed = Shell("cd '" HALCYRA_BUILD_DIR "' && cpack -G DEB -B '" + packages +
                                     "' -D CPACK_COMPONENTS_ALL=programs 2>&1 && echo packed");
    ASSERT_NE(packed.find("packed"), std::string::npos) << packed;
    const std::string tree = packages + "/tree";
    Shell("mkdir '" + tree + "' && dpkg-deb --extract \"$(ls '" + packages + "'/halcyra_*.deb)\" '" + tree + "'");
    const std::string programs = Shell("ls '" + tree + "/usr/bin'");
    EXPECT_NE(programs.find("halcyra-capture\n"), std::string::npos) << programs;
    EXPECT_EQ(Shell("cd '" + tree +
                    "/usr/bin' && for p in *; do readelf -S \"$p\" | "
                    "grep -qE '\\.(symtab|debug_info)' && echo \"$p\"; done"),
              "")
        << "programs with their symbols";
    EXPECT_NE(Shell("readelf --notes '" + tree + "/usr/bin/halcyra' | grep 'Build ID'"), "");
    Shell("rm -rf '" + packages + "'");
}

// Who signs the packages is a setting, the project's own address unless set (never
// the git identity of whoever built them), and a value that is no "Name <address>"
// stops the configuration in one line.
TEST(PackageMaintainer, IsTheSettingOrTheProjectsAddress)
{
    const struct
    {
        const char* pSetting; // CMake's argument, "" for none
        const char* pContact; // the packages' maintainer, nullptr when refused
    } aCases[] = {
        {"", "Halcyra developers <maintainers@users.noreply.c-seed-00f0e1b4.example>"},
        {"-DHALCYRA_MAINTAINER=Jane Packager <jane@example.org>", "Jane Packager <jane@example.org>"},
        {"-DHALCYRA_MAINTAINER=jane@example.org", nullptr},
        {"-DHALCYRA_MAINTAINER=Jane <jane@localhost>", nullptr},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pSetting);
        const std::string build = FirstLine(Shell("mktemp -d /tmp/halcyra-configure-XXXXXX"));
        const std::string output = Shell("'" HALCYRA_CMAKE "' -S '" HALCYRA_SOURCE_DIR "' -B '" + build +
                                         "' -DHALCYRA_BUILD_TESTS=OFF '" + c.pSetting + "' 2>&1 && echo configured");
        const std::string contact = Shell("sed -n 's/^set(CPACK_PACKAGE_CONTACT \"\\(.*\\)\")$/\\1/p' '" + build +
                                          "/CPackConfig.cmake'");
        Shell("rm -rf '" + build + "'");
        if (c.pContact == nullptr)
        {
            EXPECT_EQ(output.find("configured"), std::string::npos);
            EXPECT_NE(output.find("not \"Name <address>\""), std::string::npos) << output;
            continue;
        }
        EXPECT_NE(output.find("configured"), std::string::npos) << output;
        EXPECT_EQ(contact, std::string(c.pContact) + "\n");
    }
}

TEST(BuildTreeProgram, StartsFromTheRootFolderAndEndsOnEscape)
{
    ExpectRunsFromTheRootFolder(BinaryPath("halcyra-800x600"), HALCYRA_SOURCE_DIR, "build-tree-first-frame");
}

// Half the data in the working folder is refused, not replaced by the build's data.
TEST(BuildTreeProgram, RefusesHalfTheDataInTheWorkingFolder)
{
    const struct
    {
        const char* pMake;    // made in an empty folder
        const char* pMissing; // named in the line
    } aCases[] = {
        {"mkdir resources", "shader"},
        {"mkdir shader && touch resources", "resources"},
        {"ln -s /nonexistent shader && mkdir resources", "shader"},
    };
    for (const auto& c : aCases)
    {
        const std::string folder = FirstLine(Shell("mktemp -d /tmp/halcyra-half-XXXXXX"));
        Shell("cd '" + folder + "' && " + c.pMake);
        const ProgramResult result = RunProgram({BinaryPath("halcyra-800x600")}, folder, kTimeLimit);
        Shell("rm -rf '" + folder + "'");
        ASSERT_TRUE(result.bExited) << c.pMake;
        EXPECT_EQ(result.iExitStatus, 1) << c.pMake;
        EXPECT_EQ(result.stdoutText, "") << c.pMake;
        EXPECT_EQ(result.stderrText, "Halcyra finds only part of its data (shader/ and resources/) in " + folder +
                                         ": " + c.pMissing + "/ is missing or not a folder\n")
            << c.pMake;
    }
}

} // namespace
