// The real program started on a copy of its data with one texture file missing or
// damaged: it must stop with one line on standard error that names the file and why,
// and for a named texture its last line on standard output must name the file too.
#include "ProgramRun.h"
#include "TGAFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace QORV::Test;

namespace
{

enum class Damage
{
    Removed,
    Truncated,
    HugeHeader
};

// A data tree of links to the real files, with the one file we damage as a real file.
std::string MakeDataTree(const std::string& damagedFile, Damage damage)
{
    const fs::path root = MakeTempDir();
    const fs::path source = HALCYRA_SOURCE_DIR;
    fs::create_directory_symlink(source / "shader", root / "shader");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source / "resources"))
    {
        const fs::path target = root / fs::relative(entry.path(), source);
        if (entry.is_directory())
            fs::create_directories(target);
        else if (fs::relative(entry.path(), source) != fs::path(damagedFile))
            fs::create_symlink(entry.path(), target);
    }
    if (damage == Damage::Truncated)
    {
        std::ifstream original(source / damagedFile, std::ios::binary);
        std::vector<char> vStart(1000);
        original.read(vStart.data(), static_cast<std::streamsize>(vStart.size()));
        std::ofstream(root / damagedFile, std::ios::binary).write(vStart.data(), original.gcount());
    }
    else if (damage == Damage::HugeHeader)
    {
        WriteFile((root / damagedFile).string(), MakeTGAHeader(2, 65535, 65535, 32));
    }
    return root.string();
}

} // namespace

TEST(TextureStartup, MissingOrDamagedTextureStopsTheProgramNamingTheFile)
{
    const struct
    {
        const char* pFile;
        Damage damage;
        bool bNamed;
    } aCases[] = {
        {"resources/textures/earth.tga", Damage::Removed, true},
        {"resources/textures/capsule/hull15n.tga", Damage::Truncated, true},
        {"resources/textures/space_skybox/left.tga", Damage::HugeHeader, true},
        {"resources/textures/defaultnormal.tga", Damage::Removed, false},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pFile);
        const std::string root = MakeDataTree(c.pFile, c.damage);
        const ProgramResult result = RunProgram({BinaryPath("halcyra-800x600")}, root, 90.0, {"SDL_AUDIODRIVER=dummy"});
        fs::remove_all(root);

        ASSERT_FALSE(result.bTimedOut);
        EXPECT_TRUE(result.bExited) << "ended by a check, not by a crash";
        EXPECT_EQ(1, result.iExitStatus);
        // One line names the file and why; the check that stops the program adds nothing.
        EXPECT_EQ(0u, result.stderrText.find(std::string("Cannot load texture file ") + c.pFile + ": "))
            << result.stderrText;
        EXPECT_EQ(result.stderrText.size() - 1, result.stderrText.find('\n')) << result.stderrText;

        const std::vector<std::string> lines = result.StdoutLines();
        ASSERT_FALSE(lines.empty());
        if (c.bNamed)
            EXPECT_EQ(std::string("DEBUG(TextureManager): Loading texture: ") + c.pFile, lines.back());
        else
            EXPECT_EQ(std::string::npos, result.stdoutText.find("Loading texture: ")) << "defaults load first";
    }
}
