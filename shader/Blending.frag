// Bloom composition with edge smoothing. The scene image is first smoothed along
// its edges (an FXAA-style filter: find where luma changes sharply, tell whether
// the edge runs across or along the rows, walk along it to both ends, and
// resample the pixel shifted towards its neighbour by how far it sits from the
// nearer end), then the blurred bright parts are laid over it with a screen
// blend, 1 - (1 - scene)(1 - glow), which only brightens and approaches white
// without clipping to a flat plateau as an addition would.
#version 330 core

uniform sampler2D tColorTexture1; // the scene, linearly filtered
uniform sampler2D tColorTexture2; // the blurred bright parts

in vec2 vTexCoord;

out vec4 fragColor;

const float kBloomStrength = 1.6;

// A pixel is on an edge when its neighbourhood's luma range exceeds this share
// of the brightest luma there (and an absolute floor, for the dark areas).
const float kEdgeThreshold = 0.125;
const float kEdgeThresholdMin = 0.04;
// How strongly single-pixel details are softened (0 none, 1 fully).
const float kSubpixel = 0.6;
// The walk along the edge: growing steps, about 30 pixels each way at most.
const int kSearchSteps = 8;
const float kSearchStep[kSearchSteps] = float[](1.0, 1.5, 2.0, 2.0, 2.0, 4.0, 8.0, 8.0);

float Luma(vec3 v3Color)
{
    return dot(v3Color, vec3(0.299, 0.587, 0.114));
}

float LumaAt(vec2 v2UV)
{
    return Luma(textureLod(tColorTexture1, v2UV, 0.0).rgb);
}

vec3 SmoothEdges(vec2 v2UV)
{
    vec2 v2Texel = 1.0 / vec2(textureSize(tColorTexture1, 0));
    vec3 v3Centre = textureLod(tColorTexture1, v2UV, 0.0).rgb;
    float lM = Luma(v3Centre);
    float lN = Luma(textureLodOffset(tColorTexture1, v2UV, 0.0, ivec2(0, 1)).rgb);
    float lS = Luma(textureLodOffset(tColorTexture1, v2UV, 0.0, ivec2(0, -1)).rgb);
    float lE = Luma(textureLodOffset(tColorTexture1, v2UV, 0.0, ivec2(1, 0)).rgb);
    float lW = Luma(textureLodOffset(tColorTexture1, v2UV, 0.0, ivec2(-1, 0)).rgb);
    float lMax = max(max(max(lN, lS), max(lE, lW)), lM);
    float lMin = min(min(min(lN, lS), min(lE, lW)), lM);
    float fRange = lMax - lMin;
    // Flat areas and soft gradients pass through untouched.
    if (fRange < max(kEdgeThresholdMin, lMax * kEdgeThreshold))
        return v3Centre;

    float lNE = Luma(textureLodOffset(tColorTexture1, v2UV, 0.0, ivec2(1, 1)).rgb);
    float lNW = Luma(textureLodOffset(tColorTexture1, v2UV, 0.0, ivec2(-1, 1)).rgb);
    float lSE = Luma(textureLodOffset(tColorTexture1, v2UV, 0.0, ivec2(1, -1)).rgb);
    float lSW = Luma(textureLodOffset(tColorTexture1, v2UV, 0.0, ivec2(-1, -1)).rgb);

    // Second differences across the rows against across the columns: a
    // horizontal edge (luma changing from row to row) runs along x.
    float fAcrossRows = abs(lNW + lSW - 2.0 * lW) + 2.0 * abs(lN + lS - 2.0 * lM) + abs(lNE + lSE - 2.0 * lE);
    float fAcrossColumns = abs(lNW + lNE - 2.0 * lN) + 2.0 * abs(lW + lE - 2.0 * lM) + abs(lSW + lSE - 2.0 * lS);
    bool bHorizontal = fAcrossRows >= fAcrossColumns;

    // The neighbour across the edge is the one with the steeper step.
    float lBelow = bHorizontal ? lS : lW;
    float lAbove = bHorizontal ? lN : lE;
    vec2 v2Across = bHorizontal ? vec2(0.0, v2Texel.y) : vec2(v2Texel.x, 0.0);
    vec2 v2Along = bHorizontal ? vec2(v2Texel.x, 0.0) : vec2(0.0, v2Texel.y);
    bool bBelow = abs(lBelow - lM) >= abs(lAbove - lM);
    float fGradient = max(abs(lBelow - lM), abs(lAbove - lM));
    if (bBelow)
        v2Across = -v2Across;
    float lEdge = 0.5 * (lM + (bBelow ? lBelow : lAbove));

    // Walk along the edge, half a texel across, where linear filtering averages
    // the pixel pair; an end is where that average leaves the edge's luma.
    vec2 v2Edge = v2UV + 0.5 * v2Across;
    vec2 v2Forward = v2Edge + v2Along;
    vec2 v2Backward = v2Edge - v2Along;
    float fEndForward = LumaAt(v2Forward) - lEdge;
    float fEndBackward = LumaAt(v2Backward) - lEdge;
    float fEnough = 0.25 * fGradient;
    bool bDoneForward = abs(fEndForward) >= fEnough;
    bool bDoneBackward = abs(fEndBackward) >= fEnough;
    for (int i = 1; i < kSearchSteps && !(bDoneForward && bDoneBackward); ++i)
    {
        if (!bDoneForward)
        {
            v2Forward += v2Along * kSearchStep[i];
            fEndForward = LumaAt(v2Forward) - lEdge;
            bDoneForward = abs(fEndForward) >= fEnough;
        }
        if (!bDoneBackward)
        {
            v2Backward -= v2Along * kSearchStep[i];
            fEndBackward = LumaAt(v2Backward) - lEdge;
            bDoneBackward = abs(fEndBackward) >= fEnough;
        }
    }

    float fForward = bHorizontal ? v2Forward.x - v2UV.x : v2Forward.y - v2UV.y;
    float fBackward = bHorizontal ? v2UV.x - v2Backward.x : v2UV.y - v2Backward.y;
    bool bForwardNearer = fForward < fBackward;
    float fNearest = min(fForward, fBackward);
    float fEnd = bForwardNearer ? fEndForward : fEndBackward;
    // Blend only towards the side whose end turns the way this pixel differs
    // from the edge; otherwise the pixel lies on the step's other side.
    bool bBlend = (fEnd < 0.0) != (lM < lEdge);
    float fEdgeOffset = bBlend ? 0.5 - fNearest / (fForward + fBackward) : 0.0;

    // Single-pixel details: how much the centre stands out of its 3 x 3 average.
    float lAverage = (2.0 * (lN + lS + lE + lW) + lNE + lNW + lSE + lSW) / 12.0;
    float fSub = clamp(abs(lAverage - lM) / fRange, 0.0, 1.0);
    fSub = (3.0 - 2.0 * fSub) * fSub * fSub;
    float fSubOffset = fSub * fSub * kSubpixel;

    return textureLod(tColorTexture1, v2UV + v2Across * max(fEdgeOffset, fSubOffset), 0.0).rgb;
}

void main()
{
    vec3 v3Scene = SmoothEdges(vTexCoord);
    vec3 v3Glow = clamp(texture(tColorTexture2, vTexCoord).rgb * kBloomStrength, 0.0, 1.0);
    fragColor = vec4(1.0 - (1.0 - v3Scene) * (1.0 - v3Glow), 1.0);
}
