// Surface materials: each is one function from texture position to colour, height
// and shininess. The height becomes the bump map and, by its slopes, the normal
// map, so parallax and lighting describe the same relief. Heights keep the main
// surface high (white) and carve seams and grooves into it.
#include "ArtImage.h"
#include "ArtJobs.h"
#include "AstronautAtlas.h"
#include "ListedFiles.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace artgen
{

namespace
{

struct Surface
{
    glm::vec3 v3Color;
    float fHeight;   // 0 low .. 1 high
    float fSpecular; // 0 dull .. 1 shiny
};

using SurfaceFunction = std::function<Surface(float fU, float fV)>;

// A material's four textures, each at the path the list of data files gives it.
bool WriteMaterial(const std::string& root, const char* pName, int iSize, const SurfaceFunction& f,
                   float fNormalStrength)
{
    Image color(iSize, iSize, 3), height(iSize, iSize, 1), specular(iSize, iSize, 1);
    for (int y = 0; y < iSize; ++y)
        for (int x = 0; x < iSize; ++x)
        {
            const Surface s = f((x + 0.5f) / iSize, (y + 0.5f) / iSize);
            color.SetRGB(x, y, s.v3Color);
            height.At(x, y, 0) = s.fHeight;
            specular.At(x, y, 0) = s.fSpecular;
        }
    return color.WriteTga(ListedPath(root, QORV::DataFile::Texture, pName)) &&
           height.WriteTga(ListedPath(root, QORV::DataFile::Texture, pName, QORV::Bump)) &&
           specular.WriteTga(ListedPath(root, QORV::DataFile::Texture, pName, QORV::Specular)) &&
           NormalMapFromHeight(height, fNormalStrength)
               .WriteTga(ListedPath(root, QORV::DataFile::Texture, pName, QORV::Normal));
}

// A groove profile: 0 in the middle of a line of half-width fHalf (in the same
// units as fDistance), rising smoothly to 1 away from it.
float Groove(float fDistance, float fHalf)
{
    return SmoothStep(0.0f, fHalf, std::fabs(fDistance));
}

// Distance from f to the nearest multiple of fStep.
float LineDistance(float f, float fStep)
{
    const float r = f / fStep - std::floor(f / fStep + 0.5f);
    return std::fabs(r) * fStep;
}

float Fract(float f)
{
    return f - std::floor(f);
}

// ---- Space capsule hull: riveted skin panels in rows, a band of heat-shield tiles,
// a hatch, a window, painted markings and mild wear. The tile repeats three times
// round the capsule and once along it, from the heat shield at the bottom (v = 0)
// up to the nose; one unit of v is about twice as long on the hull as one of u.
float RoundedBoxDistance(const glm::vec2& v2P, const glm::vec2& v2Centre, const glm::vec2& v2Half, float fRadius)
{
    const glm::vec2 q = glm::abs(v2P - v2Centre) - v2Half + glm::vec2(fRadius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - fRadius;
}

// Stencilled capitals: a 5 x 7 dot grid per glyph, its rows from the top, the
// highest bit the leftmost dot. Only the characters the markings spell.
struct Glyph
{
    char c;
    std::uint8_t aRows[7];
};

const Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
};

bool GlyphDot(char c, int iColumn, int iRow)
{
    if (iColumn < 0 || iColumn > 4 || iRow < 0 || iRow > 6)
        return false;
    for (const Glyph& g : kGlyphs)
        if (g.c == c)
            return ((g.aRows[6 - iRow] >> (4 - iColumn)) & 1) != 0;
    return false; // a space
}

// How much ink a line of stencilled text puts at p: the text's lower-left corner
// is v2Origin, one dot of the grid is v2Dot, glyphs advance six dots. The dots of a
// stroke merge into one bar with slightly rounded corners; fSoft (in dots) smooths
// the edge over about a texel.
float StencilInk(const glm::vec2& p, const glm::vec2& v2Origin, const glm::vec2& v2Dot, const char* pText, float fSoft)
{
    const glm::vec2 q = (p - v2Origin) / v2Dot;
    const int iLength = static_cast<int>(std::strlen(pText));
    if (q.x < -1.0f || q.y < -1.0f || q.y > 8.0f || q.x > 6.0f * iLength)
        return 0.0f;
    const int iGlyph = std::clamp(static_cast<int>(std::floor(q.x / 6.0f)), 0, iLength - 1);
    const glm::vec2 g(q.x - 6.0f * iGlyph, q.y);
    const int iColumn = static_cast<int>(std::floor(g.x)), iRow = static_cast<int>(std::floor(g.y));
    // Each dot reaches fSoft past its cell, so that neighbouring dots overlap and
    // the seam between them is fully inked.
    float fDistance = 1.0f;
    for (int j = iRow - 1; j <= iRow + 1; ++j)
        for (int i = iColumn - 1; i <= iColumn + 1; ++i)
            if (GlyphDot(pText[iGlyph], i, j))
                fDistance = std::min(fDistance, RoundedBoxDistance(g, glm::vec2(i + 0.5f, j + 0.5f),
                                                                   glm::vec2(0.5f + fSoft), 0.1f + fSoft));
    return SmoothStep(fSoft, -fSoft, fDistance);
}

Surface Hull(float u, float v)
{
    const glm::vec2 p(u, v);
    // Heat-shield tiles over the bottom of the hull.
    const float fShieldTop = 0.3f;
    if (v < fShieldTop)
    {
        const float fTileU = 1.0f / 40.0f, fTileV = 1.0f / 80.0f;
        const int iRow = static_cast<int>(std::floor(v / fTileV));
        const float fShift = (iRow % 2) * 0.5f * fTileU;
        const int iColumn = static_cast<int>(std::floor((u + fShift) / fTileU));
        const std::uint32_t tile = Hash(iColumn % 40, iRow, 0, 17u);
        const float fGap = std::min(Groove(LineDistance(u + fShift, fTileU), 0.0012f),
                                    Groove(LineDistance(v, fTileV), 0.0007f));
        const float fTone = 0.10f + 0.06f * ((tile & 0xFF) / 255.0f);
        const float fSoot = TiledFbm(u * 10.0f, v * 10.0f, 10, 4, 0.5f, 153u);
        glm::vec3 v3Color = glm::vec3(fTone, fTone, fTone * 1.05f) * (0.85f + 0.3f * fSoot);
        // The upper tiles of the band fade to lighter ones, as on a real shield.
        v3Color = glm::mix(v3Color, glm::vec3(0.55f, 0.54f, 0.5f), SmoothStep(0.24f, 0.3f, v) * 0.5f);
        v3Color *= 0.45f + 0.55f * fGap;
        const float fHeight = (0.78f + 0.06f * ((tile >> 8 & 0xFF) / 255.0f)) * (0.35f + 0.65f * fGap);
        return Surface{v3Color, fHeight, 0.08f * fGap};
    }

    // Skin panels: 6 across, 7 rows above the tiles; rivets just inside every seam.
    const float fColumnWidth = 1.0f / 6.0f, fRowHeight = 0.1f;
    const int iColumn = static_cast<int>(std::floor(u / fColumnWidth)) % 6;
    const int iRow = static_cast<int>(std::floor(v / fRowHeight));
    const std::uint32_t panel = Hash(iColumn, iRow, 0, 15u);
    const float fDu = LineDistance(u, fColumnWidth), fDv = LineDistance(v, fRowHeight);
    float fSeam = std::min(Groove(fDu, 0.0025f), Groove(fDv, 0.0025f));
    const float fRivetStep = 1.0f / 120.0f, fInset = 0.006f;
    auto Rivet = [&](float fAlong, float fAcross) {
        const float fA = LineDistance(fAlong, fRivetStep);
        return SmoothStep(0.0022f, 0.0010f, std::sqrt(fA * fA + fAcross * fAcross));
    };
    const float fRivet = std::max(Rivet(u, std::fabs(fDv - fInset)), Rivet(v, std::fabs(fDu - fInset)));

    const float fTone = 0.66f + 0.08f * ((panel & 0xFF) / 255.0f);
    glm::vec3 v3Color(fTone, fTone, fTone * 1.02f);
    float fHeight = 0.8f + 0.02f * TiledFbm(u * 24.0f, v * 24.0f, 24, 3, 0.5f, 150u);
    float fSpecular = 0.5f;
    // A few panels are darker access covers.
    if (((panel >> 8) & 7) == 0)
        v3Color *= 0.72f;

    // The hatch: a rounded door with a recessed seam, hinges and a handle.
    const glm::vec2 v2Hatch(0.25f, 0.55f);
    const float fHatch = RoundedBoxDistance(p, v2Hatch, glm::vec2(0.075f, 0.04f), 0.015f);
    const float fHatchSeam = Groove(fHatch, 0.003f);
    fSeam = std::min(fSeam, fHatchSeam);
    if (fHatch < 0.0f)
    {
        v3Color = glm::vec3(0.70f, 0.70f, 0.68f);
        fSeam = std::min(fSeam, Groove(fHatch + 0.012f, 0.0015f)); // the door's inner frame
        const float fHandle = SmoothStep(
            0.004f, 0.002f,
            RoundedBoxDistance(p, v2Hatch + glm::vec2(0.045f, 0.0f), glm::vec2(0.008f, 0.016f), 0.004f));
        fHeight += 0.12f * fHandle;
        v3Color = glm::mix(v3Color, glm::vec3(0.2f, 0.2f, 0.22f), fHandle);
        fSpecular = glm::mix(fSpecular, 0.8f, fHandle);
    }
    for (float fHinge : {-0.024f, 0.024f})
    {
        const float fH = SmoothStep(
            0.003f, 0.001f,
            RoundedBoxDistance(p, v2Hatch + glm::vec2(-0.082f, fHinge), glm::vec2(0.01f, 0.006f), 0.002f));
        fHeight += 0.1f * fH;
        v3Color = glm::mix(v3Color, glm::vec3(0.35f, 0.35f, 0.37f), fH);
    }
    // A window: a dark pane in a raised frame.
    const glm::vec2 v2Window(0.6f, 0.75f);
    const float fWindow = RoundedBoxDistance(p, v2Window, glm::vec2(0.04f, 0.02f), 0.01f);
    const float fFrame = SmoothStep(0.012f, 0.008f, std::fabs(fWindow - 0.005f));
    if (fWindow < 0.0f)
    {
        const float fGlint = SmoothStep(0.01f, 0.0f, std::fabs((p.x - v2Window.x) + (p.y - v2Window.y) - 0.01f));
        v3Color = glm::vec3(0.04f, 0.06f, 0.09f) + glm::vec3(0.12f) * fGlint;
        fHeight = 0.6f;
        fSpecular = 0.95f;
    }
    fHeight = std::max(fHeight, 0.8f + 0.1f * fFrame);
    v3Color = glm::mix(v3Color, glm::vec3(0.4f, 0.41f, 0.43f), fFrame);

    // Markings: a red band with a blue stripe round the capsule, and the craft's
    // name stencilled beside the hatch.
    if (v > 0.865f && v < 0.89f)
        v3Color = glm::mix(glm::vec3(0.62f, 0.1f, 0.08f), glm::vec3(0.1f, 0.16f, 0.4f), v > 0.88f ? 1.0f : 0.0f);
    const glm::vec2 v2Dot(0.0035f, 0.0026f);
    const float fInk = StencilInk(p, glm::vec2(0.346f, 0.54f), v2Dot, "HALCYRA", 0.5f / (1024.0f * v2Dot.y));
    v3Color = glm::mix(v3Color, glm::vec3(0.08f, 0.09f, 0.12f), fInk);

    // Wear: soft grime, streaks running down from the seams and fine scratches.
    const float fGrime = TiledFbm(u * 6.0f, v * 6.0f, 6, 5, 0.55f, 151u);
    const float fStreak = std::max(0.0f, TiledNoise(u * 90.0f, v * 3.0f, 90, 154u));
    v3Color *= (0.92f + 0.12f * fGrime) * (1.0f - 0.1f * fStreak * SmoothStep(0.0f, 0.15f, fRowHeight - fDv));
    const float fScratch = std::pow(std::max(0.0f, TiledNoise(u * 3.0f, v * 180.0f, 180, 152u)), 8.0f);
    v3Color += glm::vec3(0.2f * fScratch);
    fHeight = fHeight * (0.35f + 0.65f * fSeam) + 0.1f * fRivet;
    v3Color *= 0.45f + 0.55f * fSeam;
    v3Color = glm::mix(v3Color, glm::vec3(0.78f, 0.78f, 0.8f), 0.6f * fRivet);
    fSpecular = fSpecular * (0.9f + 0.2f * fGrime) * fSeam + 0.4f * fRivet;
    return Surface{v3Color, fHeight, fSpecular};
}

// ---- Cargo containers: painted corrugated sheet in a steel frame, worn at the edges.
Surface Container(float u, float v, const glm::vec3& v3Paint, bool bRibsAcross, bool bHazardBand, const char* pLabel,
                  std::uint32_t seed)
{
    const float fEdge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
    const bool bFrame = fEdge < 0.06f;
    const float fRibCoordinate = bRibsAcross ? v : u;
    const float fRib = 0.5f - 0.5f * std::cos(fRibCoordinate * 6.2831853f * 14.0f);
    float fHeight = bFrame ? 1.0f : 0.45f + 0.3f * fRib;
    // The frame's inner lip.
    fHeight *= Groove(fEdge - 0.06f, 0.004f) * 0.3f + 0.7f;
    // Corner bolts.
    const float fBolt = SmoothStep(
        0.014f, 0.008f, glm::length(glm::vec2(std::min(u, 1.0f - u), std::min(v, 1.0f - v)) - glm::vec2(0.03f)));
    fHeight = std::max(fHeight, fBolt);

    const float fWear = TiledFbm(u * 8.0f, v * 8.0f, 8, 5, 0.6f, seed);
    glm::vec3 v3Color = v3Paint;
    if (bHazardBand && !bFrame && std::fabs(v - 0.5f) < 0.06f)
        v3Color = Fract((u + v) * 10.0f) < 0.5f ? glm::vec3(0.9f, 0.72f, 0.1f) : glm::vec3(0.08f, 0.08f, 0.08f);
    // A stencilled label plate with the container's name and a serial bar code.
    const glm::vec2 p(u, v);
    const float fPlate = RoundedBoxDistance(p, glm::vec2(0.3f, 0.78f), glm::vec2(0.16f, 0.07f), 0.01f);
    if (!bFrame && fPlate < 0.0f)
    {
        v3Color = glm::vec3(0.82f, 0.8f, 0.74f);
        const glm::vec2 v2Dot(0.0058f, 0.0075f);
        const float fInk = StencilInk(p, glm::vec2(0.162f, 0.758f), v2Dot, pLabel, 0.5f / (1024.0f * v2Dot.x));
        const bool bBar = std::fabs(v - 0.735f) < 0.008f && (Hash(static_cast<int>(u * 300.0f), 9, 0, seed) & 1);
        v3Color = glm::mix(v3Color, glm::vec3(0.08f, 0.08f, 0.09f), bBar ? 1.0f : fInk);
        fHeight += 0.04f;
    }
    // Rivets along the frame.
    const float fRivetAlong = LineDistance(std::fabs(u - 0.5f) > std::fabs(v - 0.5f) ? v : u, 1.0f / 24.0f);
    const float fRivet = bFrame ? SmoothStep(0.006f, 0.003f,
                                             std::sqrt(fRivetAlong * fRivetAlong + (fEdge - 0.03f) * (fEdge - 0.03f)))
                                : 0.0f;
    if (bFrame)
        fHeight = std::max(fHeight, 0.9f + 0.1f * fRivet);
    if (bFrame)
        v3Color = glm::mix(glm::vec3(0.32f, 0.33f, 0.35f), glm::vec3(0.5f, 0.5f, 0.52f), fRivet);
    // Paint chips show bare metal, more of them near the edges and on the rib crests.
    const float fChip = SmoothStep(0.5f, 0.58f, fWear + 0.25f * fRib + 0.3f * SmoothStep(0.2f, 0.0f, fEdge));
    const glm::vec3 v3Metal(0.55f, 0.56f, 0.58f);
    v3Color = glm::mix(v3Color, v3Metal, fChip * 0.85f);
    v3Color *= 0.85f + 0.2f * TiledFbm(u * 24.0f, v * 24.0f, 24, 3, 0.5f, seed + 1) + 0.1f * fRib;
    const float fSpecular = bFrame ? 0.45f : 0.25f + 0.45f * fChip;
    return Surface{v3Color, fHeight, fSpecular};
}

// ---- The astronaut's atlas.
Surface Fabric(float s, float t)
{
    // Quilted bands across the limbs, sewn panels along them, and a fine weave.
    const float fBand = 1.0f / 10.0f;
    const float fAcross = Fract(t / fBand);
    const float fQuilt = std::pow(std::sin(3.14159265f * fAcross), 0.4f);
    const float fPanel = Groove(LineDistance(s, 0.25f), 0.012f);
    const float fWeave = 0.5f + 0.25f * (std::sin(s * 6.2831853f * 256.0f) + std::sin(t * 6.2831853f * 256.0f));
    const float fHeight = (0.6f + 0.35f * fQuilt) * (0.7f + 0.3f * fPanel) + 0.04f * fWeave;
    const float fStitch = (1.0f - SmoothStep(0.0f, 0.006f, std::fabs(LineDistance(s, 0.25f) - 0.016f))) *
                          (Fract(t * 120.0f) < 0.5f ? 1.0f : 0.0f);
    // Folds: soft diagonal wrinkles that come and go, bent by noise. The factors of s
    // and t are whole numbers, so the folds tile with the region.
    const float fBend = TiledFbm(s * 4.0f, t * 4.0f, 4, 3, 0.5f, 701u);
    const float fFoldMask = SmoothStep(-0.1f, 0.35f, TiledFbm(s * 3.0f, t * 3.0f, 3, 2, 0.5f, 702u));
    const float fFold = fFoldMask * (0.5f + 0.5f * std::sin(6.2831853f * (3.0f * s + 7.0f * t) + 5.0f * fBend));
    const float fFoldHeight = -0.18f * fFold * fFold;
    const float fDirt = TiledFbm(s * 8.0f, t * 8.0f, 8, 5, 0.55f, 700u);
    // Off-white cloth: lit head-on it stays below white, so highlights have room.
    glm::vec3 v3Color = glm::vec3(0.80f, 0.79f, 0.76f) * (0.93f + 0.07f * fDirt);
    v3Color *= (0.86f + 0.14f * fQuilt) * (1.0f - 0.12f * fFold * fFold);
    v3Color = glm::mix(v3Color, glm::vec3(0.45f, 0.46f, 0.5f), 0.55f * fStitch);
    return Surface{v3Color, fHeight + fFoldHeight, 0.1f + 0.04f * fQuilt};
}

Surface Shell(float s, float t)
{
    const float fLines = std::min(Groove(LineDistance(s, 0.5f), 0.004f), Groove(LineDistance(t, 0.34f), 0.004f));
    const float fScrew = SmoothStep(0.012f, 0.007f,
                                    glm::length(glm::vec2(LineDistance(s, 0.125f), LineDistance(t - 0.17f, 0.34f))));
    const float fHeight = 0.9f * fLines + 0.08f * fScrew + 0.02f * TiledFbm(s * 16.0f, t * 16.0f, 16, 3, 0.5f, 710u);
    glm::vec3 v3Color = glm::vec3(0.82f, 0.82f, 0.81f) *
                        (0.96f + 0.04f * TiledFbm(s * 5.0f, t * 5.0f, 5, 4, 0.5f, 711u));
    v3Color *= 0.7f + 0.3f * fLines;
    v3Color = glm::mix(v3Color, glm::vec3(0.6f), fScrew * 0.6f);
    return Surface{v3Color, fHeight, 0.45f * fLines + 0.3f};
}

Surface Ring(float s, float t)
{
    // Grooves run round the ring; the middle band is anodised blue.
    const float fGroove = Groove(LineDistance(t, 0.2f), 0.02f);
    const float fBrushed = 0.9f + 0.1f * TiledNoise(s * 2.0f, t * 200.0f, 200, 720u);
    const bool bBlue = t > 0.3f && t < 0.7f;
    glm::vec3 v3Color = bBlue ? glm::vec3(0.18f, 0.32f, 0.62f) : glm::vec3(0.72f, 0.73f, 0.75f);
    v3Color *= fBrushed * (0.6f + 0.4f * fGroove);
    return Surface{v3Color, 0.3f + 0.7f * fGroove, 0.85f * fGroove};
}

Surface Boot(float s, float t)
{
    const float fLug = 0.5f - 0.5f * std::cos(t * 6.2831853f * 12.0f);
    const float fGrip = Groove(LineDistance(s + 0.02f * std::sin(t * 40.0f), 1.0f / 16.0f), 0.01f);
    const float fHeight = 0.5f + 0.35f * fLug * fGrip + 0.05f * TiledFbm(s * 32.0f, t * 32.0f, 32, 2, 0.5f, 730u);
    const glm::vec3 v3Color = glm::vec3(0.46f, 0.46f, 0.47f) * (0.75f + 0.25f * fLug);
    return Surface{v3Color, fHeight, 0.1f};
}

Surface Panel(float s, float t)
{
    // Mid-tones throughout, so the panel keeps its contrast when the sun is on it.
    glm::vec3 v3Color(0.40f, 0.43f, 0.48f);
    float fHeight = 0.7f;
    float fSpecular = 0.25f;
    // Border groove round the panel face.
    const float fBorder = std::min(std::min(s, 1.0f - s), std::min(t, 1.0f - t));
    fHeight *= 0.6f + 0.4f * Groove(fBorder - 0.05f, 0.01f);
    // A 4 x 3 grid of round buttons in the lower half, coloured by row.
    const glm::vec2 v2Cell(Fract(s * 4.0f), Fract(t * 6.0f));
    const int iRow = static_cast<int>(t * 6.0f);
    const float fButton = SmoothStep(0.34f, 0.28f, glm::length(v2Cell - glm::vec2(0.5f)));
    if (iRow >= 1 && iRow <= 3 && s > 0.05f && s < 0.95f)
    {
        static const glm::vec3 kButtonColors[3] = {{0.7f, 0.14f, 0.1f}, {0.12f, 0.12f, 0.13f}, {0.72f, 0.58f, 0.16f}};
        // A dark ring round each button separates it from the panel.
        const float fRim = SmoothStep(0.38f, 0.34f, glm::length(v2Cell - glm::vec2(0.5f))) * (1.0f - fButton);
        v3Color = glm::mix(v3Color, glm::vec3(0.1f), fRim);
        v3Color = glm::mix(v3Color, kButtonColors[iRow - 1], fButton);
        fHeight = std::max(fHeight * (1.0f - 0.3f * fRim), 0.7f + 0.3f * fButton);
        fSpecular = glm::mix(fSpecular, 0.35f, fButton);
    }
    // Two dials and a dark display in the upper half.
    if (t > 0.66f && t < 0.95f)
    {
        const glm::vec2 v2Dial(Fract(s * 3.0f), (t - 0.66f) / 0.29f);
        const float r = glm::length(v2Dial - glm::vec2(0.5f));
        const int iColumn = static_cast<int>(s * 3.0f);
        if (iColumn == 1)
        {
            const float fScreen = SmoothStep(0.46f, 0.42f,
                                             std::max(std::fabs(v2Dial.x - 0.5f), std::fabs(v2Dial.y - 0.5f)));
            // A dark screen with mid-green lines of readout and a trace: legible,
            // never bright enough to burn out, and not glossy enough to glare.
            const glm::vec2 v2In((v2Dial.x - 0.1f) / 0.8f, (v2Dial.y - 0.1f) / 0.8f);
            float fInk = 0.0f;
            if (v2In.x > 0.05f && v2In.x < 0.95f && v2In.y > 0.5f && v2In.y < 0.92f)
            {
                const int iLine = static_cast<int>((v2In.y - 0.5f) / 0.14f);
                const float fInLine = Fract((v2In.y - 0.5f) / 0.14f);
                const int iGlyph = static_cast<int>(v2In.x * 12.0f);
                const float fLength = 0.45f + 0.5f * ((Hash(iLine, 0, 0, 23u) & 0xFF) / 255.0f);
                const bool bGlyph = (Hash(iGlyph, iLine, 0, 29u) & 3) != 0 && v2In.x < fLength;
                fInk = (bGlyph && fInLine > 0.25f && fInLine < 0.75f && Fract(v2In.x * 12.0f) < 0.75f) ? 1.0f : 0.0f;
            }
            else if (v2In.y > 0.08f && v2In.y < 0.45f && v2In.x > 0.05f && v2In.x < 0.95f)
            {
                const float fTrace = 0.26f + 0.12f * std::sin(v2In.x * 14.0f) * std::cos(v2In.x * 5.0f);
                fInk = SmoothStep(0.035f, 0.015f, std::fabs(v2In.y - fTrace));
            }
            const glm::vec3 v3Screen = glm::mix(glm::vec3(0.04f, 0.09f, 0.07f), glm::vec3(0.22f, 0.6f, 0.34f), fInk);
            v3Color = glm::mix(v3Color, v3Screen, fScreen);
            fHeight = glm::mix(fHeight, 0.5f, fScreen);
            fSpecular = glm::mix(fSpecular, 0.3f, fScreen);
        }
        else
        {
            const float fRim = std::exp(-std::pow((r - 0.36f) / 0.04f, 2.0f));
            const float fFace = SmoothStep(0.34f, 0.3f, r);
            v3Color = glm::mix(v3Color, glm::vec3(0.1f), fFace * 0.8f);
            v3Color = glm::mix(v3Color, glm::vec3(0.62f), fRim);
            fHeight = std::max(fHeight * (1.0f - 0.3f * fFace), 0.7f + 0.3f * fRim);
            fSpecular = glm::mix(fSpecular, 0.8f, fRim);
        }
    }
    return Surface{v3Color, fHeight, fSpecular};
}

Surface AstronautAtlas(float u, float v)
{
    // Local coordinates inside the region; a thin margin repeats the region's edge
    // so filtering and parallax steps stay within the same material.
    struct Region
    {
        const UVRect* pRect;
        Surface (*f)(float, float);
    };
    static const Region kRegions[5] = {{&kAtlasFabric, Fabric},
                                       {&kAtlasShell, Shell},
                                       {&kAtlasRing, Ring},
                                       {&kAtlasBoot, Boot},
                                       {&kAtlasPanel, Panel}};
    for (const Region& r : kRegions)
    {
        if (u >= r.pRect->v2Min.x && u < r.pRect->v2Max.x && v >= r.pRect->v2Min.y && v < r.pRect->v2Max.y)
        {
            const float s = (u - r.pRect->v2Min.x) / (r.pRect->v2Max.x - r.pRect->v2Min.x);
            const float t = (v - r.pRect->v2Min.y) / (r.pRect->v2Max.y - r.pRect->v2Min.y);
            return r.f(s, std::clamp(t, 0.01f, 0.99f));
        }
    }
    return Surface{glm::vec3(1.0f), 1.0f, 0.5f};
}

bool WriteFlat(const std::string& path, int iChannels, const glm::vec3& v3Value)
{
    Image image(8, 8, iChannels);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < iChannels; ++c)
                image.At(x, y, c) = v3Value[c];
    return image.WriteTga(path);
}

} // namespace

void AddMaterialJobs(std::vector<Job>& vJobs)
{
    vJobs.push_back(Job{"astronaut suit", [](const std::string& root) {
                            // The colour keeps the plain name; the relief maps are the cloth07 set.
                            return WriteMaterial(root, "astronaut", 1024, AstronautAtlas, 4.0f);
                        }});
    vJobs.push_back(
        Job{"hull", [](const std::string& root) { return WriteMaterial(root, "hull15", 1024, Hull, 5.0f); }});
    vJobs.push_back(Job{"container16", [](const std::string& root) {
                            return WriteMaterial(
                                root, "container16", 1024,
                                [](float u, float v) {
                                    return Container(u, v, glm::vec3(0.86f, 0.42f, 0.10f), false, false, "CARGO 16",
                                                     160u);
                                },
                                4.0f);
                        }});
    vJobs.push_back(Job{"container14", [](const std::string& root) {
                            return WriteMaterial(
                                root, "container14", 1024,
                                [](float u, float v) {
                                    return Container(u, v, glm::vec3(0.20f, 0.34f, 0.52f), true, true, "CARGO 14",
                                                     140u);
                                },
                                4.0f);
                        }});
    vJobs.push_back(Job{"defaults", [](const std::string& root) {
                            // An off-white colour (the gloves wear it, and white would burn out in the
                            // sun), a flat normal, mid-grey shininess and a flat bump at the top (white).
                            return WriteFlat(ListedPath(root, QORV::DataFile::Texture, "default", QORV::Color), 3,
                                             glm::vec3(0.80f, 0.80f, 0.78f)) &&
                                   WriteFlat(ListedPath(root, QORV::DataFile::Texture, "default", QORV::Normal), 3,
                                             glm::vec3(128.0f / 255.0f, 128.0f / 255.0f, 1.0f)) &&
                                   WriteFlat(ListedPath(root, QORV::DataFile::Texture, "default", QORV::Specular), 1,
                                             glm::vec3(128.0f / 255.0f)) &&
                                   WriteFlat(ListedPath(root, QORV::DataFile::Texture, "default", QORV::Bump), 1,
                                             glm::vec3(1.0f));
                        }});
}

} // namespace artgen
