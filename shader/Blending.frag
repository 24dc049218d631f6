// Bloom composition with edge smoothing. The scene image is first smoothed along
// its edges, FXAA-style: where luma changes sharply, tell whether the edge runs
// along the rows or the columns, follow it a few pixels each way to see where
// the step ends, and mix the pixel with its neighbour across the edge by how
// far it sits from the nearer end, so a stair-stepped silhouette becomes a ramp.
// Then the blurred bright parts are laid over it with a screen blend,
// 1 - (1 - scene)(1 - glow), which only brightens and approaches white without
// clipping to a flat plateau as an addition would.
// Every scene read is an unfiltered texel fetch and the walk has a fixed length:
// on a software rasteriser filtered reads cost several times more, and every
// pixel pays for the longest path any of its neighbours takes.
#version 330 core

uniform sampler2D tColorTexture1; // the scene
uniform sampler2D tColorTexture2; // the blurred bright parts

in vec2 vTexCoord;

out vec4 fragColor;

const float kBloomStrength = 1.6;

// A pixel is on an edge when its neighbourhood's luma range exceeds this share
// of the brightest luma there (and an absolute floor, for the dark areas).
const float kEdgeThreshold = 0.125;
const float kEdgeThresholdMin = 0.04;
// How strongly single-pixel details are softened (0 none, 1 fully).
const float kSubpixel = 0.5;
// Pixels followed along the edge each way beyond the immediate neighbours.
const int kSearch = 1;

vec3 Texel(ivec2 i2Pixel)
{
    return texelFetch(tColorTexture1, clamp(i2Pixel, ivec2(0), textureSize(tColorTexture1, 0) - 1), 0).rgb;
}

vec3 SmoothEdges(ivec2 i2Pixel)
{
    vec3 v3Centre = Texel(i2Pixel);
    vec3 v3N = Texel(i2Pixel + ivec2(0, 1));
    vec3 v3S = Texel(i2Pixel + ivec2(0, -1));
    vec3 v3E = Texel(i2Pixel + ivec2(1, 0));
    vec3 v3W = Texel(i2Pixel + ivec2(-1, 0));
    float lM = Luma(v3Centre), lN = Luma(v3N), lS = Luma(v3S), lE = Luma(v3E), lW = Luma(v3W);
    float lMax = max(max(max(lN, lS), max(lE, lW)), lM);
    float lMin = min(min(min(lN, lS), min(lE, lW)), lM);
    float fRange = lMax - lMin;
    // Flat areas and soft gradients pass through untouched.
    if (fRange < max(kEdgeThresholdMin, lMax * kEdgeThreshold))
        return v3Centre;

    float lNE = Luma(Texel(i2Pixel + ivec2(1, 1)));
    float lNW = Luma(Texel(i2Pixel + ivec2(-1, 1)));
    float lSE = Luma(Texel(i2Pixel + ivec2(1, -1)));
    float lSW = Luma(Texel(i2Pixel + ivec2(-1, -1)));

    // Second differences across the rows against across the columns: an edge
    // between rows (luma changing from row to row) runs along x.
    float fAcrossRows = abs(lNW + lSW - 2.0 * lW) + 2.0 * abs(lN + lS - 2.0 * lM) + abs(lNE + lSE - 2.0 * lE);
    float fAcrossColumns = abs(lNW + lNE - 2.0 * lN) + 2.0 * abs(lW + lE - 2.0 * lM) + abs(lSW + lSE - 2.0 * lS);
    bool bAlongX = fAcrossRows >= fAcrossColumns;
    ivec2 i2Along = bAlongX ? ivec2(1, 0) : ivec2(0, 1);

    // The neighbour across the edge is the one with the steeper step.
    float lLow = bAlongX ? lS : lW;
    float lHigh = bAlongX ? lN : lE;
    bool bLow = abs(lLow - lM) >= abs(lHigh - lM);
    ivec2 i2Across = (bLow ? -1 : 1) * (bAlongX ? ivec2(0, 1) : ivec2(1, 0));
    vec3 v3Across = bAlongX ? (bLow ? v3S : v3N) : (bLow ? v3W : v3E);
    float lEdge = 0.5 * (lM + Luma(v3Across));
    float fEnough = 0.25 * abs(Luma(v3Across) - lM);

    // Follow the pixel pair that straddles the edge until their mean leaves the
    // edge's luma: there the step ends.
    float lPairForward = 0.5 * (bAlongX ? (bLow ? lE + lSE : lE + lNE) : (bLow ? lN + lNW : lN + lNE));
    float lPairBackward = 0.5 * (bAlongX ? (bLow ? lW + lSW : lW + lNW) : (bLow ? lS + lSW : lS + lSE));
    float fEndForward = lPairForward - lEdge, fEndBackward = lPairBackward - lEdge;
    bool bDoneForward = abs(fEndForward) >= fEnough, bDoneBackward = abs(fEndBackward) >= fEnough;
    float fForward = 1.0, fBackward = 1.0;
    for (int i = 2; i <= kSearch + 1; ++i)
    {
        if (!bDoneForward)
        {
            ivec2 i2At = i2Pixel + i * i2Along;
            fEndForward = 0.5 * (Luma(Texel(i2At)) + Luma(Texel(i2At + i2Across))) - lEdge;
            bDoneForward = abs(fEndForward) >= fEnough;
            fForward = float(i);
        }
        if (!bDoneBackward)
        {
            ivec2 i2At = i2Pixel - i * i2Along;
            fEndBackward = 0.5 * (Luma(Texel(i2At)) + Luma(Texel(i2At + i2Across))) - lEdge;
            bDoneBackward = abs(fEndBackward) >= fEnough;
            fBackward = float(i);
        }
    }
    // An end not found lies beyond the walk.
    fForward += bDoneForward ? 0.0 : 1.0;
    fBackward += bDoneBackward ? 0.0 : 1.0;

    bool bForwardNearer = fForward < fBackward;
    float fNearest = min(fForward, fBackward);
    float fEnd = bForwardNearer ? fEndForward : fEndBackward;
    // Mix only where the nearer end turns the way this pixel differs from the
    // edge; on the other side of the step the neighbour does the mixing.
    bool bMix = (fEnd < 0.0) != (lM < lEdge);
    float fEdgeOffset = bMix ? 0.5 - (fNearest - 0.5) / (fForward + fBackward - 1.0) : 0.0;

    // Single-pixel details: how much the centre stands out of its 3 x 3 average.
    float lAverage = (2.0 * (lN + lS + lE + lW) + lNE + lNW + lSE + lSW) / 12.0;
    float fSub = clamp(abs(lAverage - lM) / fRange, 0.0, 1.0);
    fSub = (3.0 - 2.0 * fSub) * fSub * fSub;

    return mix(v3Centre, v3Across, clamp(max(fEdgeOffset, fSub * fSub * kSubpixel), 0.0, 0.5));
}

void main()
{
    vec3 v3Scene = SmoothEdges(ivec2(gl_FragCoord.xy));
    vec3 v3Glow = clamp(texture(tColorTexture2, vTexCoord).rgb * kBloomStrength, 0.0, 1.0);
    fragColor = vec4(1.0 - (1.0 - v3Scene) * (1.0 - v3Glow), 1.0);
}
