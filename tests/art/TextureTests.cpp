// The texture files as the loader reads them: sizes, channel counts, normal maps
// that decode to unit vectors and agree with their bump maps, sprites that fade to
// black before their borders, and a sky box whose faces meet without seams when
// drawn through the sky box model's texture coordinates.
#include "ArtFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace arttest;

namespace
{

struct TextureCase
{
    const char* pFile;
    int iChannels;
};

const TextureCase kTextures[] = {{"defaultcolor.tga", 3},
                                 {"defaultnormal.tga", 3},
                                 {"defaultspecular.tga", 1},
                                 {"defaultbump.tga", 1},
                                 {"space_skybox/front.tga", 3},
                                 {"space_skybox/back.tga", 3},
                                 {"space_skybox/left.tga", 3},
                                 {"space_skybox/right.tga", 3},
                                 {"space_skybox/top.tga", 3},
                                 {"space_skybox/bottom.tga", 3},
                                 {"earth.tga", 3},
                                 {"moon.tga", 3},
                                 {"Sun.tga", 3},
                                 {"lensflare1.tga", 3},
                                 {"lensflare2.tga", 3},
                                 {"lensflare3.tga", 3},
                                 {"astronaut.tga", 3},
                                 {"cloth07b.tga", 1},
                                 {"cloth07s.tga", 1},
                                 {"cloth07n.tga", 3},
                                 {"capsule/container16.tga", 3},
                                 {"capsule/container16b.tga", 1},
                                 {"capsule/container16s.tga", 1},
                                 {"capsule/container16n.tga", 3},
                                 {"capsule/container14.tga", 3},
                                 {"capsule/container14b.tga", 1},
                                 {"capsule/container14s.tga", 1},
                                 {"capsule/container14n.tga", 3},
                                 {"capsule/hull15.tga", 3},
                                 {"capsule/hull15b.tga", 1},
                                 {"capsule/hull15s.tga", 1},
                                 {"capsule/hull15n.tga", 3}};

std::string TexturePath(const std::string& file)
{
    return "resources/textures/" + file;
}

class EveryTexture : public testing::TestWithParam<TextureCase>
{
};

} // namespace

TEST_P(EveryTexture, LoadsWithPowerOfTwoSidesWithinBudgetAndItsChannelCount)
{
    Picture picture;
    ASSERT_TRUE(LoadPicture(TexturePath(GetParam().pFile), picture)) << GetParam().pFile;
    EXPECT_TRUE(IsPowerOfTwo(picture.iWidth)) << picture.iWidth;
    EXPECT_TRUE(IsPowerOfTwo(picture.iHeight)) << picture.iHeight;
    // The earth is seen from a few units above its surface and gets the largest map
    // the decoder takes; everything else stays small enough to start quickly.
    const bool bEarth = std::string(GetParam().pFile) == "earth.tga";
    EXPECT_LE(picture.iWidth * picture.iHeight, bEarth ? 8192 * 4096 : 2048 * 2048);
    if (bEarth)
    {
        EXPECT_EQ(picture.iWidth, 8192);
        EXPECT_EQ(picture.iHeight, 4096);
    }
    EXPECT_EQ(picture.iChannels, GetParam().iChannels);
}

INSTANTIATE_TEST_SUITE_P(Art, EveryTexture, testing::ValuesIn(kTextures));

TEST(TextureFiles, AreUncompressedWithABottomLeftOrigin)
{
    // The program uploads the first stored row as the bottom row: the files must say so.
    for (const TextureCase& c : kTextures)
    {
        FILE* pFile = std::fopen(TexturePath(c.pFile).c_str(), "rb");
        ASSERT_NE(pFile, nullptr) << c.pFile;
        unsigned char header[18] = {};
        ASSERT_EQ(std::fread(header, 1, 18, pFile), 18u);
        std::fclose(pFile);
        EXPECT_TRUE(header[2] == 2 || header[2] == 3) << c.pFile << " image type " << int(header[2]);
        EXPECT_EQ(header[17] & 0x20, 0) << c.pFile << " is stored top row first";
    }
}

TEST(NormalMaps, DecodeToUnitVectorsPointingOutOfTheSurfaceAndFollowTheirBumpMaps)
{
    const char* const kSets[] = {"cloth07", "capsule/container16", "capsule/container14", "capsule/hull15"};
    for (const char* pSet : kSets)
    {
        SCOPED_TRACE(pSet);
        Picture normals, bump;
        ASSERT_TRUE(LoadPicture(TexturePath(std::string(pSet) + "n.tga"), normals));
        ASSERT_TRUE(LoadPicture(TexturePath(std::string(pSet) + "b.tga"), bump));
        ASSERT_EQ(normals.iWidth, bump.iWidth);
        ASSERT_EQ(normals.iHeight, bump.iHeight);
        double fWorstLength = 0.0, fAgreement = 0.0, fNormU = 0.0, fNormN = 0.0;
        for (int y = 0; y < normals.iHeight; ++y)
            for (int x = 0; x < normals.iWidth; ++x)
            {
                const unsigned char* p = normals.At(x, y);
                const glm::vec3 n = glm::vec3(p[0], p[1], p[2]) / 255.0f * 2.0f - 1.0f;
                fWorstLength = std::max(fWorstLength, static_cast<double>(std::fabs(glm::length(n) - 1.0f)));
                EXPECT_GT(n.z, 0.0f);
                // Where the height rises along +u the normal leans towards -u.
                const int xr = (x + 1) % normals.iWidth, xl = (x + normals.iWidth - 1) % normals.iWidth;
                const double fSlope = bump.At(xr, y)[0] - bump.At(xl, y)[0];
                fAgreement += -fSlope * n.x;
                fNormU += fSlope * fSlope;
                fNormN += n.x * n.x;
            }
        EXPECT_LT(fWorstLength, 0.02);
        EXPECT_GT(fAgreement / std::sqrt(fNormU * fNormN + 1e-12), 0.8) << "normals do not follow the bump map";
    }
    Picture flat;
    ASSERT_TRUE(LoadPicture(TexturePath("defaultnormal.tga"), flat));
    EXPECT_EQ(flat.At(0, 0)[0], 128);
    EXPECT_EQ(flat.At(0, 0)[1], 128);
    EXPECT_EQ(flat.At(0, 0)[2], 255);
}

// The sun is white-hot at its centre; the ghosts are faint: the picture shows them
// through, as a lens's reflections are.
TEST(Sprites, AreBlackAtTheBorderWithAWhiteSunAndFaintGhosts)
{
    struct SpriteCase
    {
        const char* pFile;
        int iInsideLow, iInsideHigh;
    };
    for (const SpriteCase& sprite : {SpriteCase{"Sun.tga", 255, 255}, SpriteCase{"lensflare1.tga", 40, 128},
                                     SpriteCase{"lensflare2.tga", 40, 128}, SpriteCase{"lensflare3.tga", 40, 128}})
    {
        SCOPED_TRACE(sprite.pFile);
        Picture p;
        ASSERT_TRUE(LoadPicture(TexturePath(sprite.pFile), p));
        int iBorderMax = 0, iInsideMax = 0;
        for (int y = 0; y < p.iHeight; ++y)
            for (int x = 0; x < p.iWidth; ++x)
            {
                const bool bBorder = x == 0 || y == 0 || x == p.iWidth - 1 || y == p.iHeight - 1;
                for (int c = 0; c < p.iChannels; ++c)
                    (bBorder ? iBorderMax : iInsideMax) = std::max(bBorder ? iBorderMax : iInsideMax,
                                                                   int(p.At(x, y)[c]));
            }
        EXPECT_LE(iBorderMax, 1);
        EXPECT_GE(iInsideMax, sprite.iInsideLow);
        EXPECT_LE(iInsideMax, sprite.iInsideHigh);
    }
    Picture sun;
    ASSERT_TRUE(LoadPicture(TexturePath("Sun.tga"), sun));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(sun.At(sun.iWidth / 2, sun.iHeight / 2)[c], 255) << "channel " << c;
}

TEST(GlobeMaps, MeetAtTheSeamColumnAndHaveEvenPoles)
{
    for (const char* pFile : {"earth.tga", "moon.tga"})
    {
        SCOPED_TRACE(pFile);
        Picture p;
        ASSERT_TRUE(LoadPicture(TexturePath(pFile), p));
        EXPECT_EQ(p.iWidth, 2 * p.iHeight);
        double fSeam = 0.0, fNeighbour = 0.0;
        for (int y = 0; y < p.iHeight; ++y)
            for (int c = 0; c < 3; ++c)
            {
                fSeam += std::abs(int(p.At(0, y)[c]) - int(p.At(p.iWidth - 1, y)[c]));
                fNeighbour += std::abs(int(p.At(1, y)[c]) - int(p.At(2, y)[c]));
            }
        // Across the seam the map changes no more than between two neighbouring columns
        // beside it (the earth's map is denser elsewhere, so only these compare).
        EXPECT_LE(fSeam, 1.5 * fNeighbour + p.iHeight);
        // Each pole row shows one point of the globe: nearly one colour.
        for (int y : {0, p.iHeight - 1})
        {
            int iLow = 255, iHigh = 0;
            for (int x = 0; x < p.iWidth; ++x)
            {
                iLow = std::min(iLow, int(p.At(x, y)[1]));
                iHigh = std::max(iHigh, int(p.At(x, y)[1]));
            }
            EXPECT_LE(iHigh - iLow, 40) << "pole row " << y;
        }
    }
}

namespace
{

// One sky box face: its image and the affine map between texture coordinates and
// positions on its quad, taken from the model.
struct SkyFace
{
    Picture picture;
    glm::vec3 v3Origin, v3AlongU, v3AlongV; // position = origin + u * alongU + v * alongV
    glm::vec3 v3Normal;

    glm::vec3 Position(const glm::vec2& uv) const { return v3Origin + uv.x * v3AlongU + uv.y * v3AlongV; }
    glm::vec2 TexCoord(const glm::vec3& p) const
    {
        // Solve p - origin = u * alongU + v * alongV by least squares.
        const glm::vec3 r = p - v3Origin;
        const float a = glm::dot(v3AlongU, v3AlongU), b = glm::dot(v3AlongU, v3AlongV),
                    c = glm::dot(v3AlongV, v3AlongV);
        const float d = glm::dot(r, v3AlongU), e = glm::dot(r, v3AlongV), det = a * c - b * b;
        return glm::vec2((c * d - b * e) / det, (a * e - b * d) / det);
    }
    // Bilinear sample at texture coordinates, as GL_LINEAR does inside the image.
    glm::vec3 Sample(const glm::vec2& uv) const
    {
        const float fx = uv.x * picture.iWidth - 0.5f, fy = uv.y * picture.iHeight - 0.5f;
        const int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, picture.iWidth - 2);
        const int y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, picture.iHeight - 2);
        const float tx = std::clamp(fx - x0, 0.0f, 1.0f), ty = std::clamp(fy - y0, 0.0f, 1.0f);
        auto P = [&](int x, int y) {
            const unsigned char* p = picture.At(x, y);
            return glm::vec3(p[0], p[1], p[2]);
        };
        return glm::mix(glm::mix(P(x0, y0), P(x0 + 1, y0), tx), glm::mix(P(x0, y0 + 1), P(x0 + 1, y0 + 1), tx), ty);
    }
};

} // namespace

TEST(SkyBox, FacesMeetWithoutSeamsThroughTheModelsTextureCoordinates)
{
    // Mesh i of the model is drawn with the face image of the same direction.
    const char* const kFiles[6] = {"bottom", "top", "right", "left", "back", "front"};
    LoadedModel model = LoadModel("resources/models/skybox.obj");
    ASSERT_NE(model.pScene, nullptr);
    ASSERT_EQ(model.pScene->mNumMeshes, 6u);
    SkyFace faces[6];
    for (int f = 0; f < 6; ++f)
    {
        ASSERT_TRUE(LoadPicture(TexturePath(std::string("space_skybox/") + kFiles[f] + ".tga"), faces[f].picture));
        const aiMesh* pMesh = model.pScene->mMeshes[f];
        const aiFace& tri = pMesh->mFaces[0];
        glm::vec3 p[3];
        glm::vec2 t[3];
        for (int k = 0; k < 3; ++k)
        {
            const aiVector3D& v = pMesh->mVertices[tri.mIndices[k]];
            const aiVector3D& uv = pMesh->mTextureCoords[0][tri.mIndices[k]];
            p[k] = glm::vec3(v.x, v.y, v.z);
            t[k] = glm::vec2(uv.x, uv.y);
        }
        // Position as a function of uv: [p1-p0 p2-p0] * inverse([t1-t0 t2-t0]).
        const glm::mat2 m2T(t[1] - t[0], t[2] - t[0]);
        const glm::mat2 m2Inverse = glm::inverse(m2T);
        faces[f].v3AlongU = (p[1] - p[0]) * m2Inverse[0][0] + (p[2] - p[0]) * m2Inverse[0][1];
        faces[f].v3AlongV = (p[1] - p[0]) * m2Inverse[1][0] + (p[2] - p[0]) * m2Inverse[1][1];
        faces[f].v3Origin = p[0] - t[0].x * faces[f].v3AlongU - t[0].y * faces[f].v3AlongV;
        faces[f].v3Normal = glm::normalize(glm::cross(faces[f].v3AlongU, faces[f].v3AlongV));
        if (glm::dot(faces[f].v3Normal, p[0]) < 0.0f)
            faces[f].v3Normal = -faces[f].v3Normal;
    }

    int iEdges = 0;
    for (int a = 0; a < 6; ++a)
    {
        const Picture& pa = faces[a].picture;
        const int n = pa.iWidth;
        for (int b = 0; b < 6; ++b)
        {
            if (b == a)
                continue;
            double fSeam = 0.0, fInward = 0.0;
            int iSamples = 0;
            for (int k = 0; k < 4 * n; ++k)
            {
                // Walk the border texels of face a; x/y also give the texel 6 steps inwards.
                const int side = k / n, i = k % n;
                const int x = side == 0 ? 0 : side == 1 ? n - 1 : i, y = side == 2 ? 0 : side == 3 ? n - 1 : i;
                const int xi = side == 0 ? 6 : side == 1 ? n - 7 : i, yi = side == 2 ? 6 : side == 3 ? n - 7 : i;
                const glm::vec2 uv((x + 0.5f) / n, (y + 0.5f) / n);
                const glm::vec3 d = faces[a].Position(uv);
                const float fDot = glm::dot(d, faces[b].v3Normal);
                if (fDot <= 0.0f)
                    continue;
                const glm::vec3 hit = d * (glm::dot(faces[b].v3Origin, faces[b].v3Normal) / fDot);
                const glm::vec2 uvB = faces[b].TexCoord(hit);
                const float fLow = 0.5f / n - 1e-4f, fHigh = 1.0f - fLow;
                if (uvB.x < fLow || uvB.y < fLow || uvB.x > fHigh || uvB.y > fHigh)
                    continue;
                const unsigned char* pA = pa.At(x, y);
                const unsigned char* pIn = pa.At(xi, yi);
                const glm::vec3 v3B = faces[b].Sample(uvB);
                for (int c = 0; c < 3; ++c)
                {
                    fSeam += std::fabs(pA[c] - v3B[c]);
                    fInward += std::abs(int(pA[c]) - int(pIn[c]));
                }
                ++iSamples;
            }
            if (iSamples < n / 2)
                continue; // not neighbours (or only a corner in common)
            ++iEdges;
            SCOPED_TRACE(std::string(kFiles[a]) + " against " + kFiles[b]);
            // The border texel must match the neighbour face far better than it matches
            // a texel of its own face a few steps away.
            EXPECT_LT(fSeam / iSamples, 1.0);
            EXPECT_LT(fSeam, 0.2 * fInward + 1.0);
        }
    }
    EXPECT_EQ(iEdges, 24); // 12 edges, each seen from both faces
}

TEST(EarthMap, ShowsSeaLandCloudAndIceWithDetailAtTheTexelScale)
{
    Picture p;
    ASSERT_TRUE(LoadPicture(TexturePath("earth.tga"), p));
    // Every 7th texel each way: classify by colour.
    size_t nSea = 0, nLand = 0, nWhite = 0, nAll = 0;
    double fStep = 0.0;
    size_t nSteps = 0;
    for (int y = 0; y < p.iHeight; y += 7)
        for (int x = 0; x + 1 < p.iWidth; x += 7)
        {
            const unsigned char* c = p.At(x, y);
            const int r = c[0], g = c[1], b = c[2];
            ++nAll;
            if (r > 180 && g > 180 && b > 180)
                ++nWhite;
            else if (b > r + 25 && b > g)
                ++nSea;
            else if (r >= b || g >= b)
            {
                ++nLand;
                // Relief and albedo change from one texel to the next on land: the
                // map stays sharp where the closest views magnify it.
                const unsigned char* n = p.At(x + 1, y);
                fStep += std::abs(int(n[0]) - r) + std::abs(int(n[1]) - g) + std::abs(int(n[2]) - b);
                ++nSteps;
            }
        }
    const double fSea = double(nSea) / nAll, fLand = double(nLand) / nAll, fWhite = double(nWhite) / nAll;
    EXPECT_GT(fSea, 0.3) << "sea";
    EXPECT_GT(fLand, 0.15) << "land";
    EXPECT_GT(fWhite, 0.1) << "cloud and ice";
    EXPECT_LT(fWhite, 0.5) << "cloud and ice";
    ASSERT_GT(nSteps, 0u);
    EXPECT_GT(fStep / nSteps, 3.0) << "land is smooth from texel to texel";
}

TEST(SuitAlbedo, StaysOffWhiteSoThatLitClothDoesNotBurnOut)
{
    // The astronaut atlas's cloth (lower left quarter) and hard shell (lower right),
    // and the default colour the gloves wear: no texel reaches white.
    Picture atlas, gloves;
    ASSERT_TRUE(LoadPicture(TexturePath("astronaut.tga"), atlas));
    ASSERT_TRUE(LoadPicture(TexturePath("defaultcolor.tga"), gloves));
    int iBrightest = 0;
    double fSum = 0.0;
    for (int y = 0; y < atlas.iHeight / 2; ++y)
        for (int x = 0; x < atlas.iWidth; ++x)
            for (int c = 0; c < 3; ++c)
            {
                iBrightest = std::max(iBrightest, int(atlas.At(x, y)[c]));
                fSum += atlas.At(x, y)[c];
            }
    EXPECT_LE(iBrightest, 230);
    const double fMean = fSum / (3.0 * atlas.iWidth * (atlas.iHeight / 2)) / 255.0;
    EXPECT_GT(fMean, 0.6) << "the suit is meant to read as white cloth";
    EXPECT_LE(gloves.At(0, 0)[0], 230);
    EXPECT_GT(gloves.At(0, 0)[0], 160);
}

// A night sky as a camera sees it: black between point stars whose numbers grow
// about three times per magnitude, steadily, from the few brightest to the faint
// ones of about one texel. A star's light is measured in linear light (the faces
// are sRGB-encoded) over the texels round its peak, less the glow behind it.
TEST(SkyBox, IsBlackBetweenPointStarsWhoseCountsGrowThreeTimesPerMagnitude)
{
    // Magnitudes 0 .. 7 of the generator's scale: the faintest it makes, 7 to 8, loses
    // stars to the dust's dimming with none fainter to make up for them.
    constexpr int kClasses = 7;
    std::vector<int> vCounts(kClasses, 0);
    size_t nTexels = 0, nBlack = 0;
    for (const char* pFace : {"bottom", "top", "right", "left", "back", "front"})
    {
        Picture p;
        ASSERT_TRUE(LoadPicture(TexturePath(std::string("space_skybox/") + pFace + ".tga"), p));
        std::vector<float> vLight(static_cast<size_t>(p.iWidth) * p.iHeight);
        std::vector<int> vPeak(vLight.size());
        for (int y = 0; y < p.iHeight; ++y)
            for (int x = 0; x < p.iWidth; ++x)
            {
                const unsigned char* c = p.At(x, y);
                auto Decode = [](unsigned char b) {
                    const double f = b / 255.0;
                    return f <= 0.04045 ? f / 12.92 : std::pow((f + 0.055) / 1.055, 2.4);
                };
                vLight[y * p.iWidth + x] = static_cast<float>(0.2126 * Decode(c[0]) + 0.7152 * Decode(c[1]) +
                                                              0.0722 * Decode(c[2]));
                vPeak[y * p.iWidth + x] = std::max(c[0], std::max(c[1], c[2]));
                ++nTexels;
                nBlack += vPeak[y * p.iWidth + x] <= 6;
            }
        constexpr int r = 4;
        for (int y = r; y < p.iHeight - r; ++y)
            for (int x = r; x < p.iWidth - r; ++x)
            {
                const float fPeak = vLight[y * p.iWidth + x];
                bool bMaximum = vPeak[y * p.iWidth + x] > 6;
                for (int k = 0; k < 9 && bMaximum; ++k)
                    bMaximum = k == 4 || vLight[(y + k / 3 - 1) * p.iWidth + x + k % 3 - 1] < fPeak;
                if (!bMaximum)
                    continue;
                double fSum = 0.0, fBorder = 0.0;
                for (int j = -r; j <= r; ++j)
                    for (int i = -r; i <= r; ++i)
                    {
                        const float f = vLight[(y + j) * p.iWidth + x + i];
                        fSum += f;
                        if (std::abs(i) == r || std::abs(j) == r)
                            fBorder += f;
                    }
                const double fFlux = fSum - fBorder / (8 * r) * (2 * r + 1) * (2 * r + 1);
                // Magnitude 8 is a hundredth of a texel's white.
                const double fMagnitude = 8.0 - 2.5 * std::log10(std::max(fFlux, 1e-9) / 0.01);
                const int iClass = static_cast<int>(std::floor(fMagnitude));
                if (iClass >= 0 && iClass < kClasses)
                    ++vCounts[iClass];
            }
    }
    EXPECT_GT(static_cast<double>(nBlack) / nTexels, 0.8);
    // Every class with stars enough to count has about three times the stars of the
    // one a magnitude brighter, with no dip.
    int iCompared = 0;
    for (int k = 0; k + 1 < kClasses; ++k)
    {
        if (vCounts[k] < 30)
            continue;
        const double fRatio = static_cast<double>(vCounts[k + 1]) / vCounts[k];
        EXPECT_GT(fRatio, 2.2) << "magnitude " << k << " to " << k + 1;
        EXPECT_LT(fRatio, 4.0) << "magnitude " << k << " to " << k + 1;
        ++iCompared;
    }
    EXPECT_GE(iCompared, 4);
    // Few very bright stars: a few dozen over the whole sky.
    EXPECT_LE(vCounts[0] + vCounts[1], 120);
}

// The moon carries its light: bright where it faces the scene's sun, far from the
// light at (0, 10, 20), and dim on the other side.
TEST(MoonMap, IsLitFromTheScenesSun)
{
    Picture p;
    ASSERT_TRUE(LoadPicture(TexturePath("moon.tga"), p));
    // The globe's map: u once round from the -z side, v from the south pole.
    auto Brightness = [&](const glm::vec3& d) {
        const double fU = std::atan2(d.x, d.z) / (2.0 * M_PI) - 0.5;
        const double fV = std::asin(d.y) / M_PI + 0.5;
        const int x = static_cast<int>((fU - std::floor(fU)) * p.iWidth) % p.iWidth;
        const int y = std::min(p.iHeight - 1, static_cast<int>(fV * p.iHeight));
        return int(p.At(x, y)[1]);
    };
    const glm::vec3 v3Sun = glm::normalize(glm::vec3(0.0f, 10.0f, 20.0f));
    const int iDay = Brightness(v3Sun), iNight = Brightness(-v3Sun);
    EXPECT_GE(iDay, 70);
    // Only the earth's faint light falls on the night side.
    EXPECT_LT(4 * iNight, iDay);
}
