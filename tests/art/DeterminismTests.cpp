// The generator makes the same bytes every time: a fresh run into a scratch
// directory reproduces the resources the build generated, file for file, and says
// each job as it finishes, with a count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The list of data files, read as the build reads it.
size_t GeneratedFileCount()
{
    const std::string kGenerated = "resources/";
    const char* const apPaths[] = {
#define QORV_SHADER(path) path,
#define QORV_TEXTURE(name, kind, path) path,
#define QORV_MODEL(name, path) path,
#define QORV_MATERIAL_LIBRARY(name, path) path,
#define QORV_SOUND(name, path) path,
#include "QORV_DataFileList.def"
#undef QORV_SHADER
#undef QORV_TEXTURE
#undef QORV_MODEL
#undef QORV_MATERIAL_LIBRARY
#undef QORV_SOUND
    };
    size_t nGenerated = 0;
    for (const char* pPath : apPaths)
        nGenerated += std::string(pPath).rfind(kGenerated, 0) == 0;
    return nGenerated;
}

std::string ReadAll(const fs::path& path)
{
    // Binary mode, so that no newline translation changes the bytes being compared.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(Generator, ReproducesTheBuiltResourcesByteForByte)
{
    const fs::path scratch = HALCYRA_ART_SCRATCH;
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path progress = scratch.string() + "-progress.txt";
    const std::string command = std::string("\"") + HALCYRA_ARTGEN + "\" \"" + scratch.string() +
                                "\" > /dev/null 2> \"" + progress.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::ifstream progressLines(progress);
    std::vector<std::string> vLines;
    for (std::string line; std::getline(progressLines, line);)
        vLines.push_back(line);
    ASSERT_FALSE(vLines.empty()) << "no progress";
    const std::regex lineForm("halcyra-artgen: ([0-9]+) of ([0-9]+): .+");
    for (size_t i = 0; i < vLines.size(); ++i)
    {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(vLines[i], match, lineForm)) << vLines[i];
        EXPECT_EQ(match[1].str(), std::to_string(i + 1)) << vLines[i];
        EXPECT_EQ(match[2].str(), std::to_string(vLines.size())) << vLines[i];
    }
    fs::remove(progress);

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
    // Every file the list names under resources/: textures, models with their material
    // libraries, sounds.
    EXPECT_EQ(nFiles, GeneratedFileCount());
    fs::remove_all(scratch);
}
