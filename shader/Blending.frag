// Bloom composition with edge smoothing. The scene image is first smoothed along
// its edges (an FXAA-style filter: where luma changes sharply, the pixel is
// replaced by samples taken along the edge, so a stair-stepped silhouette turns
// into a ramp), then the blurred bright parts are laid over it with a screen
// blend, 1 - (1 - scene)(1 - glow), which only brightens and approaches white
// without clipping to a flat plateau as an addition would.
// The filter reads a fixed handful of samples and walks no loop: on a software
// rasteriser every pixel pays for the longest path any of its neighbours takes.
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
// How far the outer pair of samples may reach along shallow edges: the longer
// a staircase's steps, the flatter the edge and the further they go (at most 5 pixels).
const float kSharpness = 2.0;
const float kMaxReach = 2.5;

float Luma(vec3 v3Color)
{
    return dot(v3Color, vec3(0.299, 0.587, 0.114));
}

vec3 Sample(vec2 v2UV)
{
    return textureLod(tColorTexture1, v2UV, 0.0).rgb;
}

vec3 SmoothEdges(vec2 v2UV)
{
    vec2 v2Texel = 1.0 / vec2(textureSize(tColorTexture1, 0));
    vec3 v3Centre = Sample(v2UV);
    // Half a texel diagonally away, linear filtering averages 2 x 2 pixels: four
    // samples see the whole 3 x 3 neighbourhood.
    float lM = Luma(v3Centre);
    float lNW = Luma(Sample(v2UV + vec2(-0.5, 0.5) * v2Texel));
    float lNE = Luma(Sample(v2UV + vec2(0.5, 0.5) * v2Texel));
    float lSW = Luma(Sample(v2UV + vec2(-0.5, -0.5) * v2Texel));
    float lSE = Luma(Sample(v2UV + vec2(0.5, -0.5) * v2Texel));
    float lMax = max(max(max(lNW, lNE), max(lSW, lSE)), lM);
    float lMin = min(min(min(lNW, lNE), min(lSW, lSE)), lM);
    // Flat areas and soft gradients pass through untouched.
    if (lMax - lMin < max(kEdgeThresholdMin, lMax * kEdgeThreshold))
        return v3Centre;

    // The edge runs across the luma gradient.
    vec2 v2Gradient = vec2(lNE + lSE - lNW - lSW, lNW + lNE - lSW - lSE);
    vec2 v2Along = normalize(vec2(-v2Gradient.y, v2Gradient.x) + vec2(1e-6, 0.0));
    vec3 v3Near = 0.5 * (Sample(v2UV - 0.5 * v2Along * v2Texel) + Sample(v2UV + 0.5 * v2Along * v2Texel));
    vec2 v2Reach = clamp(v2Along / (min(abs(v2Along.x), abs(v2Along.y)) * kSharpness), -kMaxReach, kMaxReach);
    vec3 v3Far = 0.5 * (Sample(v2UV - 2.0 * v2Reach * v2Texel) + Sample(v2UV + 2.0 * v2Reach * v2Texel));
    vec3 v3Wide = 0.5 * (v3Near + v3Far);
    // The outer pair may have crossed onto another edge; then the inner pair alone.
    float lWide = Luma(v3Wide);
    return (lWide < lMin || lWide > lMax) ? v3Near : v3Wide;
}

void main()
{
    vec3 v3Scene = SmoothEdges(vTexCoord);
    vec3 v3Glow = clamp(texture(tColorTexture2, vTexCoord).rgb * kBloomStrength, 0.0, 1.0);
    fragColor = vec4(1.0 - (1.0 - v3Scene) * (1.0 - v3Glow), 1.0);
}
