// The texture table over the generated art: what construction writes, look-ups with
// their fall-back to the kind's default, the state each texture is left in, and
// LoadTexture refusing a pair that exists.
#include "GLTestWindow.h"
#include "QORV_DataFileList.h"
#include "QORV_TGAImage.h"
#include "QORV_TextureManager.h"
#include "TGAFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

using namespace QORV;
using namespace QORV::Test;

namespace
{

// These tests drive one texture manager, built once for the suite, through its public calls, and
// compare what comes back with the files on disk and with OpenGL's own state. The text printed
// while the manager is built is kept for the case that checks it. Pixels are checked by reading a
// texture back from OpenGL and decoding its file a second time. The manager is shared, so a pair
// entered by one case stays in the table for later ones, and cases that bind a texture unbind it
// at their end.
const TextureKind s_aKinds[] = {Color, Normal, Specular, Bump};

// A closing newline adds no empty entry: "a\nb\n" gives two lines and empty text gives none, so
// the size of the result is the number of messages printed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);)
        lines.push_back(line);
    return lines;
}

// True when level 0 of the texture holds exactly what the decoder makes of the file.
bool TextureHoldsFile(GLuint glnTexture, const std::string& path)
{
    TGAImage image;
    if (!image.LoadFile(path.c_str()))
        return false;
    // The format follows the file's channel count, so the bytes read back match GetPixelBytes and
    // compare one to one with the decoded pixels.
    const GLenum eFormat = image.GetChannels() == 1 ? GL_RED : image.GetChannels() == 3 ? GL_RGB : GL_RGBA;
    std::vector<std::uint8_t> vRead(image.GetPixelBytes());
    glBindTexture(GL_TEXTURE_2D, glnTexture);
    GLint iWidth = 0, iHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &iWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &iHeight);
    // This must come before the read: vRead is sized from the file, and glGetTexImage would write
    // past its end if the texture were larger.
    if (iWidth != image.GetWidth() || iHeight != image.GetHeight())
        return false;
    // With OpenGL's initial alignment of 4, a row of two RGB pixels (6 bytes) would be padded to
    // 8, which shifts later rows and overruns the buffer. Alignment 1 packs the rows tightly; the
    // initial value is put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, eFormat, GL_UNSIGNED_BYTE, vRead.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return std::equal(vRead.begin(), vRead.end(), image.GetPixels());
}

class TextureTable : public testing::Test
{
protected:
    // The context comes first because building the manager creates textures. This has to be the
    // first GetInstance of the process: a later one prints nothing, and the captured text would be
    // empty.
    static void SetUpTestSuite()
    {
        EnsureGLContext();
        testing::internal::CaptureStdout();
        s_pManager = TextureManager::GetInstance();
        s_ConstructionOutput = testing::internal::GetCapturedStdout();
    }
    // In this style a death test starts the test binary afresh for its child instead of only
    // forking, so the child builds its own context and manager.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    static TextureManager* s_pManager;
    static std::string s_ConstructionOutput;
};

TextureManager* TextureTable::s_pManager = nullptr;
std::string TextureTable::s_ConstructionOutput;

} // namespace

TEST_F(TextureTable, ConstructionWritesOneLinePerNamedTextureBeforeLoadingIt)
{
    const std::vector<std::string> lines = Lines(s_ConstructionOutput);
    const std::string prefix = "DEBUG(TextureManager): Loading texture: ";
    // Every named texture of the list of data files, in the list's order.
    std::vector<std::string> vListed;
    // The defaults are left out because they load without printing a line.
    for (const DataFileEntry& entry : DataFileList::All())
        if (entry.kind == DataFile::Texture && std::string(entry.pName) != "default")
            vListed.push_back(prefix + entry.pPath);
    // Without this, an empty list and empty output would compare equal and the case would pass
    // having checked nothing.
    ASSERT_FALSE(vListed.empty());
    EXPECT_EQ(vListed, lines) << s_ConstructionOutput;
    // The set drops repeats, so equal sizes mean that no path was loaded twice.
    std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_EQ(lines.size(), distinct.size());
    for (const std::string& line : lines)
    {
        EXPECT_EQ(0u, line.find(prefix)) << line;
        EXPECT_EQ(std::string::npos, line.find("default")) << "the defaults load silently: " << line;
    }

    testing::internal::CaptureStdout();
    EXPECT_EQ(s_pManager, TextureManager::GetInstance());
    EXPECT_EQ("", testing::internal::GetCapturedStdout()) << "a second GetInstance loads nothing";
}

TEST_F(TextureTable, LookUpsFallBackToTheDefaultOfTheirKind)
{
    const struct
    {
        const char* pName;
        TextureKind kind;
        // Null means that the pair has no texture of its own and the default of its kind is
        // expected. "Earth" beside "earth" shows that names are case-sensitive.
        const char* pOwnFile;
    } aCases[] = {
        {"skybox_left", Color, "resources/textures/space_skybox/left.tga"},
        {"skybox_left", Normal, nullptr},
        {"default", Color, nullptr},
        {"default", Normal, nullptr},
        {"default", Specular, nullptr},
        {"default", Bump, nullptr},
        {"Earth", Color, nullptr},
        {"", Color, nullptr},
        {"earth", Color, "resources/textures/earth.tga"},
        {"earth", Bump, nullptr},
        {"astronaut", Color, "resources/textures/astronaut.tga"},
        {"astronaut", Normal, "resources/textures/cloth07n.tga"},
        {"astronaut", Specular, "resources/textures/cloth07s.tga"},
        {"astronaut", Bump, "resources/textures/cloth07b.tga"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "\"" << c.pName << "\" of kind " << c.kind);
        const GLuint glnTexture = s_pManager->GetTextureID(c.pName, c.kind);
        if (c.pOwnFile == nullptr)
        {
            EXPECT_EQ(s_pManager->GetDefaultTextureID(c.kind), glnTexture);
            continue;
        }
        // Compared with all four defaults, so falling back to the default of a wrong kind is
        // caught too.
        for (TextureKind kind : s_aKinds)
            EXPECT_NE(s_pManager->GetDefaultTextureID(kind), glnTexture);
        EXPECT_TRUE(TextureHoldsFile(glnTexture, c.pOwnFile));
    }
}

TEST_F(TextureTable, AstronautHasFourDifferentTextures)
{
    std::set<GLuint> textures;
    for (TextureKind kind : s_aKinds)
        textures.insert(s_pManager->GetTextureID("astronaut", kind));
    EXPECT_EQ(4u, textures.size());
}

TEST_F(TextureTable, DefaultsAreFourTexturesOfTheirOwnFiles)
{
    // Indexed by the kind's value, so the order here must follow the enumeration.
    const char* apFiles[] = {"resources/textures/defaultcolor.tga", "resources/textures/defaultnormal.tga",
                             "resources/textures/defaultspecular.tga", "resources/textures/defaultbump.tga"};
    std::set<GLuint> textures;
    for (TextureKind kind : s_aKinds)
    {
        textures.insert(s_pManager->GetDefaultTextureID(kind));
        EXPECT_TRUE(TextureHoldsFile(s_pManager->GetDefaultTextureID(kind), apFiles[kind])) << apFiles[kind];
    }
    EXPECT_EQ(4u, textures.size());
    // Zero is OpenGL's name for no texture object, so a default that was never created would show
    // up here.
    EXPECT_EQ(0u, textures.count(0));
}

// Linear filtering without mipmaps, the default wrap, and nothing left bound.
TEST_F(TextureTable, EveryTextureIsLinearFilteredAndUnbound)
{
    // Starts at -1 so that a query that fails cannot pass for "nothing bound".
    GLint iBound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &iBound);
    EXPECT_EQ(0, iBound);
    const GLuint aTextures[] = {s_pManager->GetDefaultTextureID(Bump), s_pManager->GetTextureID("skybox_top", Color),
                                s_pManager->GetTextureID("hull15", Normal)};
    for (GLuint glnTexture : aTextures)
    {
        glBindTexture(GL_TEXTURE_2D, glnTexture);
        GLint iMin = 0, iMag = 0, iWrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &iMin);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &iMag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &iWrap);
        // OpenGL's initial minifying filter needs mipmaps; a texture with level 0 alone would be
        // incomplete under it, so the filter has to be set explicitly.
        EXPECT_EQ(GL_LINEAR, iMin) << glnTexture;
        EXPECT_EQ(GL_LINEAR, iMag) << glnTexture;
        EXPECT_EQ(GL_REPEAT, iWrap) << glnTexture;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // An error stays recorded until it is read, so one left by an earlier call fails here as well.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(TextureTable, LoadTextureRefusesAnExistingPairWithoutTouchingGL)
{
    const GLuint glnBefore = s_pManager->GetTextureID("moon", Color);
    // A fresh texture is kept bound during the call: if LoadTexture bound anything, even zero, the
    // binding read afterwards would differ.
    GLuint glnSentinel = 0;
    glGenTextures(1, &glnSentinel);
    glBindTexture(GL_TEXTURE_2D, glnSentinel);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s_pManager->LoadTexture("moon", "resources/textures/earth.tga", Color));
    // The loading line is printed before the pair is refused, so it appears for a failed load too.
    EXPECT_EQ("DEBUG(TextureManager): Loading texture: resources/textures/earth.tga\n",
              testing::internal::GetCapturedStdout());
    // The start-up check adds nothing to this line, so it must name the file and why.
    EXPECT_EQ("Cannot load texture file resources/textures/earth.tga: the name moon is given to a texture of its kind "
              "already\n",
              testing::internal::GetCapturedStderr());

    GLint iBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &iBound);
    EXPECT_EQ(static_cast<GLint>(glnSentinel), iBound) << "nothing was bound";
    EXPECT_EQ(glnBefore, s_pManager->GetTextureID("moon", Color));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &glnSentinel);
}

TEST_F(TextureTable, LoadTextureEntersNewPairsAndRefusesUnreadableFiles)
{
    const std::string dir = MakeTempDir();
    // Two by two pixels of three channels make the 12 bytes, all 99.
    const Picture picture = {2, 2, 3, std::vector<std::uint8_t>(12, 99)};
    const std::string good = WriteFile(dir + "/extra.tga", MakeTGA(picture, TGAOrigin::BottomLeft, TGAEncoding::Raw));

    testing::internal::CaptureStdout();
    EXPECT_TRUE(s_pManager->LoadTexture("extra", good.c_str(), Normal));
    EXPECT_FALSE(s_pManager->LoadTexture("broken", (dir + "/missing.tga").c_str(), Specular));
    // One line for each attempt, including the one whose file is missing.
    EXPECT_EQ(2u, Lines(testing::internal::GetCapturedStdout()).size());

    EXPECT_TRUE(TextureHoldsFile(s_pManager->GetTextureID("extra", Normal), good));
    // The entry is for name and kind together: "extra" was entered as Normal only, so its Color
    // still falls back.
    EXPECT_EQ(s_pManager->GetDefaultTextureID(Color), s_pManager->GetTextureID("extra", Color));
    // A failed load leaves no entry behind, so the look-up gives the default.
    EXPECT_EQ(s_pManager->GetDefaultTextureID(Specular), s_pManager->GetTextureID("broken", Specular));
}

TEST_F(TextureTable, KindOutsideTheFourStopsTheProgram)
{
    // The four kinds index a four-element array above as 0 to 3, so 4 is the first value past
    // them.
    const TextureKind unknown = static_cast<TextureKind>(4);
    // The statement runs in a child process, so the exit leaves this process and its manager
    // running; the pattern is matched against the child's standard error.
    EXPECT_EXIT(s_pManager->GetTextureID("earth", unknown), testing::ExitedWithCode(1), "pTextureMap != NULL");
    EXPECT_EXIT(s_pManager->LoadTexture("earth", "resources/textures/earth.tga", unknown), testing::ExitedWithCode(1),
                "pTextureMap != NULL");
}
