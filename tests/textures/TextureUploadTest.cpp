// The GL half of texture loading, read back from a real context: rows bottom first,
// level 0 only, power-of-two sizes, grey images that sample as grey, and no image
// at all for a file that cannot be read.
#include "GLTestWindow.h"
#include "OffscreenTarget.h"
#include "QORV_TextureUpload.h"
#include "ShaderBuild.h"
#include "TGAFixtures.h"

#include <gtest/gtest.h>

using namespace QORV;
using namespace QORV::Test;

namespace
{

// Each test runs on its own fixture with a new texture name bound to GL_TEXTURE_2D. That binding
// is the link between the parts: the loader fills whatever is bound there, and LevelParameter and
// glGetTexImage read it back.
class TextureUpload : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGLContext();
        m_Dir = MakeTempDir();
        glGenTextures(1, &m_glnTexture);
        glBindTexture(GL_TEXTURE_2D, m_glnTexture);
    }
    void TearDown() override
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &m_glnTexture);
        // GL keeps an error flag set until it is read, so an error raised anywhere in the test
        // body, the loader's calls included, shows up here.
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }

    GLint LevelParameter(GLint iLevel, GLenum eName)
    {
        // A failed query writes nothing, so starting at -1 keeps it from passing for the width 0
        // of a level without an image.
        GLint iValue = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, iLevel, eName, &iValue);
        return iValue;
    }

    std::string m_Dir;
    GLuint m_glnTexture = 0;
};

// Draws one full-target triangle that samples the bound texture at a fixed point
// into a small target, and reads the result back as RGBA.
std::vector<std::uint8_t> SampleBoundTexture(float fU, float fV)
{
    // The corners reach to 3 so that the long edge runs through (1, 1) and the triangle covers the
    // whole clip square. They come from gl_VertexID, so no vertex buffer is needed.
    static const char* s_pVertex = R"(#version 330 core
        const vec2 aCorners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
        void main() { gl_Position = vec4(aCorners[gl_VertexID], 0.0, 1.0); })";
    static const char* s_pFragment = R"(#version 330 core
        uniform sampler2D tColorTexture;
        uniform vec2 v2Where;
        out vec4 v4Color;
        void main() { v4Color = texture(tColorTexture, v2Where); })";
    // Built on the first call and kept for later ones, so a context must be current by then; SetUp
    // sees to that.
    static const GLuint s_glnProgram = BuildProgramFromSource(s_pVertex, s_pFragment);

    const OffscreenTarget target(4, 4);
    target.Bind();
    glDisable(GL_DEPTH_TEST);
    glUseProgram(s_glnProgram);
    glUniform1i(glGetUniformLocation(s_glnProgram, "tColorTexture"), 0);
    glUniform2f(glGetUniformLocation(s_glnProgram, "v2Where"), fU, fV);
    // A core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes.
    GLuint glnVertexArray = 0;
    glGenVertexArrays(1, &glnVertexArray);
    glBindVertexArray(glnVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &glnVertexArray);
    glUseProgram(0);

    // Every pixel samples the same coordinate, so one pixel inside the 4 by 4 target stands for
    // them all.
    const Image image = target.ReadColor();
    return std::vector<std::uint8_t>(image.At(1, 1), image.At(1, 1) + 4);
}

} // namespace

// Two RGB pixels make a 6-byte row, which also shows a wrong unpack alignment.
TEST_F(TextureUpload, FillsLevelZeroBottomRowFirst)
{
    const Picture picture = {2, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}};
    const std::string path = WriteFile(m_Dir + "/rgb.tga", MakeTGA(picture, TGAOrigin::TopLeft, TGAEncoding::Raw));
    ASSERT_TRUE(LoadTGAIntoBoundTexture(path.c_str()));

    EXPECT_EQ(GL_RGB8, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT));
    EXPECT_EQ(8, LevelParameter(0, GL_TEXTURE_RED_SIZE));
    EXPECT_EQ(0, LevelParameter(1, GL_TEXTURE_WIDTH)); // no mipmaps

    std::vector<std::uint8_t> vRead(2 * 2 * 3, 0);
    // With the default pack alignment of 4, each 6-byte row would start on a multiple of 8, and
    // the read would run to 14 bytes in a 12-byte buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, vRead.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The picture's second row, blue and white, comes back first, and red and green follow.
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0}), vRead);

    GLint iAlignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &iAlignment);
    EXPECT_EQ(4, iAlignment) << "the loader leaves the unpack state as it found it";
}

// 3 by 5 grows to the next powers of two, 4 by 8, and four channels select GL_RGBA8.
TEST_F(TextureUpload, EnlargesToPowersOfTwoAndKeepsAlpha)
{
    const Picture picture = {3, 5, 4, std::vector<std::uint8_t>(3 * 5 * 4, 128)};
    const std::string path = WriteFile(m_Dir + "/odd.tga", MakeTGA(picture, TGAOrigin::BottomLeft, TGAEncoding::Raw));
    ASSERT_TRUE(LoadTGAIntoBoundTexture(path.c_str()));
    EXPECT_EQ(4, LevelParameter(0, GL_TEXTURE_WIDTH));
    EXPECT_EQ(8, LevelParameter(0, GL_TEXTURE_HEIGHT));
    EXPECT_EQ(GL_RGBA8, LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT));

    // A row of four RGBA pixels is 16 bytes, already a multiple of 4, so the pack alignment can
    // stay as it is.
    std::vector<std::uint8_t> vRead(4 * 8 * 4, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, vRead.data());
    for (std::uint8_t byte : vRead)
        ASSERT_EQ(128, byte) << "an even picture stays even when it is enlarged";
}

// A one-channel image is a luminance image: it must sample as grey, not as red.
TEST_F(TextureUpload, GreyImageSamplesAsGrey)
{
    // With two texels across, the centres lie at u = 0.25 and 0.75, which is where the samples
    // below are taken: 77 on the left, 200 on the right.
    const Picture picture = {2, 1, 1, {77, 200}};
    const std::string path = WriteFile(m_Dir + "/grey.tga", MakeTGA(picture, TGAOrigin::BottomLeft, TGAEncoding::Raw));
    ASSERT_TRUE(LoadTGAIntoBoundTexture(path.c_str()));
    // Nearest filtering returns a stored texel unblended and needs no mipmaps, unlike GL's initial
    // minifying filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const std::vector<std::uint8_t> vLeft = SampleBoundTexture(0.25f, 0.5f);
    const std::vector<std::uint8_t> vRight = SampleBoundTexture(0.75f, 0.5f);
    glBindTexture(GL_TEXTURE_2D, m_glnTexture);
    for (int iChannel = 0; iChannel < 3; ++iChannel)
    {
        EXPECT_NEAR(77, vLeft[iChannel], 1) << "channel " << iChannel;
        EXPECT_NEAR(200, vRight[iChannel], 1) << "channel " << iChannel;
    }
    // The file has no alpha channel, so the image must read as opaque.
    EXPECT_EQ(255, vLeft[3]);
}

TEST_F(TextureUpload, UnreadableFilesLeaveTheTextureEmpty)
{
    const Picture picture = {4, 4, 3, std::vector<std::uint8_t>(48, 50)};
    std::vector<std::uint8_t> vTruncated = MakeTGA(picture, TGAOrigin::BottomLeft, TGAEncoding::Raw);
    // Half the file still holds the whole 18-byte header, but not all of the 48 pixel bytes it
    // announces.
    vTruncated.resize(vTruncated.size() / 2);
    const std::string aPaths[] = {
        m_Dir + "/missing.tga",
        WriteFile(m_Dir + "/truncated.tga", vTruncated),
        WriteFile(m_Dir + "/huge.tga", MakeTGAHeader(2, 65535, 65535, 24)),
    };
    // The three paths share one texture, so an image left behind by one of them would fail the
    // width check of the next as well.
    for (const std::string& path : aPaths)
    {
        EXPECT_FALSE(LoadTGAIntoBoundTexture(path.c_str())) << path;
        EXPECT_EQ(0, LevelParameter(0, GL_TEXTURE_WIDTH)) << path;
    }
}
