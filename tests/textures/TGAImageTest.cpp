// Decoding TGA files into GL-ready pixels, without GL: orientation, power-of-two
// enlargement, grey images, and refusal of every kind of damaged file.
#include "QORV_MemoryBudget.h"
#include "QORV_TGAImage.h"
#include "TGAFixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace QORV;
using namespace QORV::Test;

namespace
{

// Top row red, green; bottom row blue, white.
const Picture s_TwoByTwo = {2, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}};

// Finds a pixel in tightly packed rows, bottom row first. In a 2 x 2 RGB image, pixel (1, 1)
// starts at (1 * 2 + 1) * 3 = byte 9. Nothing is checked here, so the image must hold pixels and
// the position must lie inside it; the tests assert a successful decode first.
std::vector<std::uint8_t> PixelAt(const TGAImage& image, int iX, int iYFromBottom)
{
    const size_t nAt = (static_cast<size_t>(iYFromBottom) * image.GetWidth() + iX) * image.GetChannels();
    return std::vector<std::uint8_t>(image.GetPixels() + nAt, image.GetPixels() + nAt + image.GetChannels());
}

// A 4 x 1 colour-mapped file whose map holds the entries iFirst to iFirst + 2, red,
// green and blue (stored BGR), and whose pixels are entries iFirst, +1, +2, iFirst.
std::vector<std::uint8_t> ColorMappedTGA(int iFirst, TGAEncoding encoding)
{
    const bool bRLE = encoding == TGAEncoding::RunLength;
    // Image type 1 is colour-mapped and 9 is the same with run-length packets. The pixels are
    // 8-bit indices into the map.
    std::vector<std::uint8_t> vFile = MakeTGAHeader(bRLE ? 9 : 1, 4, 1, 8);
    // Byte 1 announces that a colour map follows the header.
    vFile[1] = 1;
    // The first entry index is 16 bits, low byte first: 200 is stored as 200, 0.
    vFile[3] = static_cast<std::uint8_t>(iFirst & 0xFF);
    vFile[4] = static_cast<std::uint8_t>(iFirst >> 8);
    // The map's length in entries; byte 7 then gives the bits of one entry, so the map takes 3 * 3
    // = 9 bytes.
    vFile[5] = 3;
    vFile[7] = 24;
    vFile.insert(vFile.end(), {0, 0, 255, 0, 255, 0, 255, 0, 0});
    // Pixel values are single bytes, so iFirst + 2 must not pass 255 for the pixels to name the
    // right entries. The largest start decoded for its colours is 200, which uses 200 to 202.
    const auto first = static_cast<std::uint8_t>(iFirst);
    const auto second = static_cast<std::uint8_t>(iFirst + 1);
    const auto third = static_cast<std::uint8_t>(iFirst + 2);
    // A packet's low seven bits hold its pixel count less one. 0x02 is a literal packet of three
    // pixels, and 0x80 has the run bit set and repeats its one pixel once, so both kinds of packet
    // are read.
    if (bRLE)
        vFile.insert(vFile.end(), {0x02, first, second, third, 0x80, first});
    else
        vFile.insert(vFile.end(), {first, second, third, first});
    return vFile;
}

} // namespace

// The four pixels have four different colours, so a picture mirrored sideways, upside down or both
// ways fails at least one of the comparisons.
TEST(TGAImage, BottomRowComesFirstWhateverTheFileOrigin)
{
    const struct
    {
        TGAOrigin origin;
        TGAEncoding encoding;
    } aCases[] = {
        {TGAOrigin::BottomLeft, TGAEncoding::Raw},        {TGAOrigin::TopLeft, TGAEncoding::Raw},
        {TGAOrigin::BottomRight, TGAEncoding::Raw},       {TGAOrigin::TopRight, TGAEncoding::Raw},
        {TGAOrigin::BottomLeft, TGAEncoding::RunLength},  {TGAOrigin::TopLeft, TGAEncoding::RunLength},
        {TGAOrigin::BottomRight, TGAEncoding::RunLength}, {TGAOrigin::TopRight, TGAEncoding::RunLength},
    };
    for (const auto& c : aCases)
    {
        // Adds the case to any failure message below, which would otherwise name only a line
        // shared by all eight cases.
        SCOPED_TRACE(testing::Message() << "origin " << static_cast<int>(c.origin) << ", RLE "
                                        << (c.encoding == TGAEncoding::RunLength));
        const std::vector<std::uint8_t> vFile = MakeTGA(s_TwoByTwo, c.origin, c.encoding);
        TGAImage image;
        // Asserted rather than expected, because PixelAt reads through the pixel pointer. A
        // failure here ends the whole test, not just this case.
        ASSERT_TRUE(image.Decode(vFile.data(), vFile.size()));
        EXPECT_EQ(2, image.GetWidth());
        EXPECT_EQ(2, image.GetHeight());
        EXPECT_EQ(3, image.GetChannels());
        EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 255}), PixelAt(image, 0, 0));
        EXPECT_EQ((std::vector<std::uint8_t>{255, 255, 255}), PixelAt(image, 1, 0));
        EXPECT_EQ((std::vector<std::uint8_t>{255, 0, 0}), PixelAt(image, 0, 1));
        EXPECT_EQ((std::vector<std::uint8_t>{0, 255, 0}), PixelAt(image, 1, 1));
    }
}

// The colour map's first entry index says which pixel value the first stored entry
// answers to; it is not a count of bytes to skip.
TEST(TGAImage, ColorMapsReadRightWhateverTheirFirstIndex)
{
    // 0 is the plain case. With 1, skipping a byte instead of shifting the index would mix up the
    // colours. With 200, the pixel values lie far beyond the map's three entries unless the first
    // index is subtracted: 201 - 200 = entry 1, green.
    for (const int iFirst : {0, 1, 200})
        for (const TGAEncoding encoding : {TGAEncoding::Raw, TGAEncoding::RunLength})
        {
            SCOPED_TRACE(testing::Message()
                         << "first index " << iFirst << ", RLE " << (encoding == TGAEncoding::RunLength));
            const std::vector<std::uint8_t> vFile = ColorMappedTGA(iFirst, encoding);
            TGAImage image;
            ASSERT_TRUE(image.Decode(vFile.data(), vFile.size())) << image.GetProblem();
            // The indices must come out as the map's colours, not as one grey byte each; PixelAt
            // also uses the channel count as its stride.
            ASSERT_EQ(3, image.GetChannels());
            EXPECT_EQ((std::vector<std::uint8_t>{255, 0, 0}), PixelAt(image, 0, 0));
            EXPECT_EQ((std::vector<std::uint8_t>{0, 255, 0}), PixelAt(image, 1, 0));
            EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 255}), PixelAt(image, 2, 0));
            EXPECT_EQ((std::vector<std::uint8_t>{255, 0, 0}), PixelAt(image, 3, 0));
        }
}

// All sides are powers of two, so no enlargement touches the values and they can be compared
// exactly. The four different bytes of the RGBA pixel also show up a swap of channels.
TEST(TGAImage, KeepsAlphaAndGreyChannels)
{
    const Picture rgba = {1, 1, 4, {10, 20, 30, 40}};
    const Picture grey = {2, 1, 1, {77, 200}};
    TGAImage image;
    std::vector<std::uint8_t> vFile = MakeTGA(rgba, TGAOrigin::BottomLeft, TGAEncoding::Raw);
    ASSERT_TRUE(image.Decode(vFile.data(), vFile.size()));
    EXPECT_EQ(4, image.GetChannels());
    EXPECT_EQ((std::vector<std::uint8_t>{10, 20, 30, 40}), PixelAt(image, 0, 0));

    // Decoding into the same object again must replace the size and channel count of the RGBA
    // picture.
    vFile = MakeTGA(grey, TGAOrigin::BottomLeft, TGAEncoding::RunLength);
    ASSERT_TRUE(image.Decode(vFile.data(), vFile.size()));
    EXPECT_EQ(1, image.GetChannels());
    EXPECT_EQ((std::vector<std::uint8_t>{77}), PixelAt(image, 0, 0));
    EXPECT_EQ((std::vector<std::uint8_t>{200}), PixelAt(image, 1, 0));
}

// A 3 x 5 picture, red rising to the right and green rising to the top, becomes
// 4 x 8 by interpolation: every column and row differs from its neighbour, which a
// copy of the nearest pixel would not give.
TEST(TGAImage, SidesThatAreNotPowersOfTwoAreEnlargedByInterpolation)
{
    // Rows are listed top first, so green falls from 200 in the first row to 0 in the last, while
    // red runs 0, 120, 240 across.
    Picture picture = {3, 5, 3, {}};
    for (int iRow = 0; iRow < 5; ++iRow)
        for (int iX = 0; iX < 3; ++iX)
            picture.vTopFirst.insert(picture.vTopFirst.end(), {static_cast<std::uint8_t>(iX * 120),
                                                               static_cast<std::uint8_t>((4 - iRow) * 50), 0});
    const std::vector<std::uint8_t> vFile = MakeTGA(picture, TGAOrigin::BottomLeft, TGAEncoding::Raw);
    TGAImage image;
    ASSERT_TRUE(image.Decode(vFile.data(), vFile.size()));
    ASSERT_EQ(4, image.GetWidth());
    ASSERT_EQ(8, image.GetHeight());
    // The rows are packed without padding: 4 * 8 * 3 = 96 bytes.
    ASSERT_EQ(4u * 8u * 3u, image.GetPixelBytes());
    // A copy of the nearest pixel would have to repeat one of the three source columns to fill
    // four, and two equal neighbours fail the strict comparison. The rows below are tested the
    // same way, five source rows filling eight.
    for (int iX = 1; iX < 4; ++iX)
        EXPECT_LT(PixelAt(image, iX - 1, 3)[0], PixelAt(image, iX, 3)[0]) << "column " << iX;
    for (int iY = 1; iY < 8; ++iY)
        EXPECT_LT(PixelAt(image, 1, iY - 1)[1], PixelAt(image, 1, iY)[1]) << "row " << iY;
    // Source rows are 50 apart in green, so 25 allows the outermost rows to move by at most half a
    // step from 0 and 200.
    EXPECT_LE(PixelAt(image, 0, 0)[1], 25);  // the bottom stays dark green
    EXPECT_GE(PixelAt(image, 0, 7)[1], 175); // the top stays bright green
}

// Each image is counted as the GL holds it (3 x 5 RGB enlarged to 4 x 8: 96 bytes);
// the one that would pass the budget is refused and counts nothing.
TEST(TGAImage, ImagesAreCountedAgainstTheirBudgetAsTheyWillBeHeld)
{
    Picture picture = {3, 5, 3, std::vector<std::uint8_t>(3 * 5 * 3, 0x80)};
    const std::vector<std::uint8_t> vFile = MakeTGA(picture, TGAOrigin::BottomLeft, TGAEncoding::Raw);
    const std::vector<std::uint8_t> vSmall = MakeTGA(s_TwoByTwo, TGAOrigin::BottomLeft, TGAEncoding::Raw);
    // Room for two enlarged pictures and one 2 x 2 RGB picture of 12 bytes, 204 in all. Counted at
    // their file size of 45 bytes, three large pictures would fit and the third decode would not
    // be refused.
    MemoryBudget budget(96 + 96 + 12);
    TGAImage image;
    image.SetBudget(&budget);
    EXPECT_TRUE(image.Decode(vFile.data(), vFile.size()));
    EXPECT_TRUE(image.Decode(vFile.data(), vFile.size()));
    // The object is reused, yet the two earlier decodes still count: 192 + 96 = 288.
    EXPECT_FALSE(image.Decode(vFile.data(), vFile.size()));
    EXPECT_EQ(image.GetProblem(), "decoded it takes 96 bytes, which would bring the textures and models to 288 bytes, "
                                  "past their budget of 204 bytes");
    // A refusal also drops the pixels of the decode before it.
    EXPECT_EQ(image.GetPixels(), nullptr);
    // 192 + 12 is exactly 204, so an image that just fills the budget is accepted. The same one
    // again would make 216 and is refused.
    EXPECT_TRUE(image.Decode(vSmall.data(), vSmall.size())) << "the refused image was counted";
    EXPECT_FALSE(image.Decode(vSmall.data(), vSmall.size()));
}

// Each case aims at one reason for refusal, so the rest of its file is kept plausible where that
// matters. A refused file must leave no pixels, a width of 0 and a reason in words.
TEST(TGAImage, RefusesDamagedFiles)
{
    const std::vector<std::uint8_t> vGood = MakeTGA({4, 4, 3, std::vector<std::uint8_t>(48, 9)}, TGAOrigin::BottomLeft,
                                                    TGAEncoding::Raw);
    std::vector<std::uint8_t> vRLE;
    {
        Picture noisy = {4, 4, 3, {}};
        // A step of 37 per byte moves each channel by 111 from one pixel to the next, modulo 256,
        // so neighbouring pixels always differ and do not collapse into one short run.
        for (int n = 0; n < 48; ++n)
            noisy.vTopFirst.push_back(static_cast<std::uint8_t>(n * 37));
        vRLE = MakeTGA(noisy, TGAOrigin::BottomLeft, TGAEncoding::RunLength);
    }
    std::vector<std::uint8_t> vGarbage(4096);
    // The fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (std::uint8_t& byte : vGarbage)
        byte = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> vPNG = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Padded past the 18 header bytes, so that length alone does not rule it out as a header. Read
    // as one, its third byte, 'N', stands where the image type belongs.
    vPNG.resize(64, 0);
    std::vector<std::uint8_t> vTooWide = MakeTGAHeader(2, TGAImage::MaxSide + 1, 2, 24);
    // All 8193 * 2 * 3 pixel bytes are present, so the side limit is the reason for refusal and
    // not missing data.
    vTooWide.resize(vTooWide.size() + (TGAImage::MaxSide + 1) * 2 * 3, 0x40);

    // The reason is checked where it tells the user more than "damaged".
    const struct
    {
        const char* pCase;
        std::vector<std::uint8_t> vBytes;
        // Null means that any reason will do, as long as there is one.
        const char* pProblem = nullptr;
    } aCases[] = {
        {"empty", {}},
        {"header cut short", std::vector<std::uint8_t>(vGood.begin(), vGood.begin() + 10)},
        {"raw pixels cut short", std::vector<std::uint8_t>(vGood.begin(), vGood.end() - 1)},
        {"run-length packets cut short", std::vector<std::uint8_t>(vRLE.begin(), vRLE.end() - 2)},
        {"garbage", vGarbage},
        {"largest size a header can claim", MakeTGAHeader(2, 65535, 65535, 32)},
        {"complete but wider than the limit", vTooWide, "8193 x 2 is larger than the 8192 a side may be"},
        {"zero width", MakeTGAHeader(2, 0, 4, 24)},
        {"unknown image type", MakeTGAHeader(32, 4, 4, 24)},
        {"unknown pixel size", MakeTGAHeader(2, 1, 1, 7)},
        {"colour map without indexed type",
         [] {
             auto v = MakeTGAHeader(2, 1, 1, 24);
             v[1] = 1;
             // 18 header bytes and the 3 bytes of the single 24-bit pixel, so the pixel itself is
             // not cut short.
             v.resize(21);
             return v;
         }()},
        {"colour map past entry 65535",
         [] {
             auto v = ColorMappedTGA(0, TGAEncoding::Raw);
             // Sets the first index to 65535; with three entries the map would run to 65537,
             // beyond what a 16-bit index can name.
             v[3] = v[4] = 0xFF;
             return v;
         }(),
         "its colour map reaches past entry 65535"},
        {"PNG signature", vPNG},
    };
    for (const auto& c : aCases)
    {
        // A new object for every case, so nothing carries over from the one before.
        TGAImage image;
        // For the empty case data() may be null, so the size has to be checked before a byte is
        // read. The expectations do not stop the loop, and the case name tells which input failed.
        EXPECT_FALSE(image.Decode(c.vBytes.data(), c.vBytes.size())) << c.pCase;
        EXPECT_EQ(nullptr, image.GetPixels()) << c.pCase;
        EXPECT_EQ(0, image.GetWidth()) << c.pCase;
        EXPECT_FALSE(image.GetProblem().empty()) << c.pCase;
        if (c.pProblem != nullptr)
        {
            EXPECT_EQ(image.GetProblem(), c.pProblem) << c.pCase;
        }
    }
}

TEST(TGAImage, LoadFileRefusesWhatIsNotAReadableFile)
{
    // The directory is fresh, so missing.tga cannot be left over from another run.
    const std::string dir = MakeTempDir();
    TGAImage image;
    EXPECT_FALSE(image.LoadFile((dir + "/missing.tga").c_str()));
    EXPECT_EQ(image.GetProblem(), "it does not exist");
    // Opening a directory for reading can succeed on Linux and fail only at the read, so it needs
    // a reason of its own.
    EXPECT_FALSE(image.LoadFile(dir.c_str()));
    EXPECT_EQ(image.GetProblem(), "it is a directory, not a regular file");
    // The path is a temporary string that lives until the end of the full expression, long enough
    // for LoadFile to use its characters.
    EXPECT_FALSE(image.LoadFile(WriteFile(dir + "/empty.tga", {}).c_str()));
    EXPECT_EQ(image.GetProblem(), "it is too short for a TGA header");
    // The same object loads a good file after three refusals, so a refusal must not leave it
    // unusable.
    EXPECT_TRUE(image.LoadFile(
        WriteFile(dir + "/good.tga", MakeTGA(s_TwoByTwo, TGAOrigin::TopLeft, TGAEncoding::Raw)).c_str()));
}
