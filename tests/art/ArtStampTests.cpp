// The build makes the art again when any listed file is missing, not only when the
// generator changed: the check run before the generator's rule drops the stamp then.
// Run on a tree of links to the built resources, so nothing of the real art is touched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
const fs::path kTree = HALCYRA_ART_SCRATCH "-stamp";
const fs::path kStamp = kTree / "halcyra_resources.stamp";

void RunCheck()
{
    const std::string command = std::string("\"") + HALCYRA_CMAKE +
                                "\" -DDATA_FILE_LIST=\"" HALCYRA_SOURCE_DIR
                                "/source/QORV_DataFileList.def\" -DSOURCE_ROOT=\"" +
                                kTree.string() + "\" -DSTAMP=\"" + kStamp.string() +
                                "\" -P \"" HALCYRA_STAMP_CHECK "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// The built resources as links, and a stamp as the generator's rule leaves it.
void MakeTree()
{
    fs::remove_all(kTree);
    fs::create_directories(kTree);
    const std::string command = "cp -rs \"" HALCYRA_SOURCE_DIR "/resources\" \"" + kTree.string() + "/\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ofstream(kStamp).put('\n');
}
} // namespace

TEST(ArtStamp, KeptWhileEveryListedFileIsThere)
{
    MakeTree();
    RunCheck();
    EXPECT_TRUE(fs::exists(kStamp));
    fs::remove_all(kTree);
}

// A model's material library and a texture: neither is the rule's first output.
TEST(ArtStamp, DroppedWhenAnyListedFileIsMissing)
{
    for (const char* pMissing : {"resources/models/kapsel.mtl", "resources/textures/earth.tga"})
    {
        SCOPED_TRACE(pMissing);
        MakeTree();
        fs::remove(kTree / pMissing);
        RunCheck();
        EXPECT_FALSE(fs::exists(kStamp));
    }
    fs::remove_all(kTree);
}
