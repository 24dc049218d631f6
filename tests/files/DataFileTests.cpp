// The check before a data file is opened: what is not a regular file, or is too
// large for its kind, is refused with a reason and never opened, so a FIFO cannot
// block and an endless device cannot be read. A hang here ends at the test's time limit.
#include "QORV_DataFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace QORV;
namespace fs = std::filesystem;

namespace
{

class DataFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char aTemplate[] = "/tmp/halcyra-datafile-XXXXXX";
        ASSERT_NE(mkdtemp(aTemplate), nullptr);
        m_Dir = aTemplate;
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    std::string Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_Dir + "/" + name, std::ios::binary) << text;
        return m_Dir + "/" + name;
    }

    std::string m_Dir;
};

} // namespace

TEST_F(DataFileTest, ReadsARegularFileAlsoThroughALink)
{
    const std::string path = Write("shader.vert", "void main() {}\n");
    fs::create_symlink(path, m_Dir + "/link.vert");
    for (const std::string& name : {path, m_Dir + "/link.vert"})
    {
        DataFile file(name.c_str(), DataFile::Shader);
        std::string text;
        ASSERT_TRUE(file.ReadAll(text)) << name << ": " << file.GetProblem();
        EXPECT_EQ(text, "void main() {}\n");
        EXPECT_TRUE(file.GetProblem().empty());
    }
    DataFile empty(Write("empty.vert", "").c_str(), DataFile::Shader);
    std::string text = "left over";
    EXPECT_TRUE(empty.ReadAll(text));
    EXPECT_EQ(text, "");
}

TEST_F(DataFileTest, RefusesWhatIsNotARegularFileOfItsSize)
{
    ASSERT_EQ(mkfifo((m_Dir + "/fifo.wav").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", m_Dir + "/zero.frag");
    fs::create_directory(m_Dir + "/folder.obj");
    fs::create_symlink(m_Dir + "/nowhere.tga", m_Dir + "/dangling.tga");
    // Sparse: the size is only claimed, never written.
    const std::string huge = Write("huge.vert", "");
    ASSERT_EQ(truncate(huge.c_str(), 4LL << 30), 0);
    const std::string justOver = Write("just_over.mtl", "");
    ASSERT_EQ(truncate(justOver.c_str(), static_cast<off_t>(DataFile::MaxBytes(DataFile::MaterialLibrary) + 1)), 0);

    const struct
    {
        std::string path;
        DataFile::Kind kind;
        bool bMissing;
        const char* pProblem;
    } aCases[] = {
        {m_Dir + "/absent.tga", DataFile::Texture, true, "it does not exist"},
        {m_Dir + "/dangling.tga", DataFile::Texture, true, "it does not exist"},
        {m_Dir + "/fifo.wav", DataFile::Sound, false, "it is a FIFO, not a regular file"},
        {m_Dir + "/zero.frag", DataFile::Shader, false, "it is a character device, not a regular file"},
        {m_Dir + "/folder.obj", DataFile::Model, false, "it is a directory, not a regular file"},
        {huge, DataFile::Shader, false, "it is 4 GiB, more than the 1 MiB a shader may have"},
        {justOver, DataFile::MaterialLibrary, false, "it is 1.0 MiB, more than the 1 MiB a material library may have"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.path);
        DataFile file(c.path.c_str(), c.kind);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.IsMissing(), c.bMissing);
        EXPECT_EQ(file.GetProblem(), c.pProblem);
        std::string text = "left over";
        EXPECT_FALSE(file.ReadAll(text));
        EXPECT_EQ(text, "");
        EXPECT_EQ(file.Release(), nullptr);
    }
}

// A file exactly at its cap is still one of its kind.
TEST_F(DataFileTest, AFileAtItsCapIsRead)
{
    const std::string path = Write("at_cap.mtl", "");
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(DataFile::MaxBytes(DataFile::MaterialLibrary))), 0);
    DataFile file(path.c_str(), DataFile::MaterialLibrary);
    std::string text;
    ASSERT_TRUE(file.ReadAll(text)) << file.GetProblem();
    EXPECT_EQ(text.size(), DataFile::MaxBytes(DataFile::MaterialLibrary));
}
