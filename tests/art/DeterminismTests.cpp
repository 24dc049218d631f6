// The generator makes the same bytes every time: a fresh run into a scratch
// directory reproduces the resources the build generated, file for file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(Generator, ReproducesTheBuiltResourcesByteForByte)
{
    const fs::path scratch = HALCYRA_ART_SCRATCH;
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const std::string command = std::string("\"") + HALCYRA_ARTGEN + "\" \"" + scratch.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    size_t nFiles = 0;
    for (const char* pDir : {"textures", "models", "sounds"})
    {
        const fs::path fresh = scratch / "resources" / pDir;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fresh))
        {
            if (!entry.is_regular_file())
                continue;
            const fs::path relative = fs::relative(entry.path(), scratch);
            SCOPED_TRACE(relative.string());
            ASSERT_TRUE(fs::exists(relative)) << "the build did not generate it";
            EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(relative)) << "differs between runs";
            ++nFiles;
        }
    }
    // 32 textures, 7 models with their materials, 2 sounds.
    EXPECT_EQ(nFiles, 32u + 14u + 2u);
    fs::remove_all(scratch);
}
