// Lit, normal-mapped, parallax-mapped and shadowed models: the fragment stage.
// Parallax occlusion mapping marches 4 to 12 layers of the height map (more at
// grazing angles); the shadow is 2x2 percentage-closer filtering, each tap the
// hardware's comparison with linear filtering (four depth comparisons weighted by
// the point's place between the texel centres), so that the shadow's edge is a ramp
// and not a stair of texels; its depth bias is slope-scaled. The earth below lights the shadowed side with a soft
// blue fill, and a highlight shoulder rolls bright values off towards white
// instead of clipping them, so lit white fabric keeps its folds. The textures have
// no mipmaps: where a pixel spans more than 1.5 texels (the containers' stripes from
// afar), two taps along its footprint's longer axis average it, so the stripes do
// not sparkle. Alpha carries how much of the fragment is a true highlight (1 = none),
// for the bright pass. The switches that turn a technique off are programs of their
// own, compiled from this text with SHADOWS_OFF or PARALLAX_OFF (or both) defined in
// front of it: the software rasteriser would run a technique switched off by a
// uniform for every pixel all the same.
#version 330 core

uniform sampler2DShadow tShadowMap; // depth seen from the light, compared with linear filtering
uniform sampler2D tColorTexture;
uniform sampler2D tSpecularTexture;
uniform sampler2D tNormalMap;       // tangent-space normal, RGB
uniform sampler2D tBumpMap;         // height, white = high

in vec2 vTexCoord;
in vec3 vEyeTangent;
in vec3 vLightTangent;
in vec3 vUpTangent;
in vec4 vShadowCoord;

out vec4 fragColor;

// The textures tile once over small models: a few hundredths of the texture
// is as deep as the relief can look before it swims.
const float kHeightScale = 0.03;
const float kMinLayers = 4.0;
const float kMaxLayers = 12.0;

// Depth bias in shadow-map depth units. Around the models (about 5.6 units
// from the light's camera) one shadow texel spans about 4.4e-6 of depth per
// unit of slope; the filter reaches 1.5 texels.
const float kConstantBias = 2.0e-6;
const float kSlopeBias = 8.0e-6;
const float kMaxSlope = 10.0;

const vec3 kSpaceAmbient = vec3(0.060, 0.065, 0.080); // starlight, from everywhere
const vec3 kEarthFill = vec3(0.170, 0.250, 0.400);    // the lit earth below, a broad blue source
const float kShininess = 48.0;

// Below the knee values pass unchanged; above it they approach 1 along an
// exponential shoulder with slope 1 at the knee, so a diffuse white lit head-on
// lands near 0.9 and only specular glints come close to white.
const float kShoulderKnee = 0.68;
// Specular energy at which a glint counts fully as a highlight for the bloom.
const float kGlowSpecular = 0.9;

// The colour, specular and normal maps at the point, or where the pixel spans more
// than the threshold in the colour texture, the mean of two bilinear taps half a
// pixel apart along the footprint's longer axis, which averages the texels a single
// tap would skip. The same two taps serve both cases, without a branch or a loop:
// on the software rasteriser that runs faster than a plain tap followed by a grid
// for the shrunk pixels, which it pays for in most of the pixels of a block.
void FootprintAverage(vec2 v2TexCoord, vec2 v2Dx, vec2 v2Dy, out vec4 v4Albedo, out vec3 v3Specular, out vec3 v3Normal)
{
    vec2 v2Size = vec2(textureSize(tColorTexture, 0));
    float fSpanX = length(v2Dx * v2Size);
    float fSpanY = length(v2Dy * v2Size);
    bool bShrunk = max(fSpanX, fSpanY) > kFootprintThreshold;
    // Unshrunk, both taps fall on the point and their mean is the plain tap exactly.
    vec2 v2Quarter = bShrunk ? 0.25 * (fSpanX > fSpanY ? v2Dx : v2Dy) : vec2(0.0);
    vec2 v2A = v2TexCoord - v2Quarter;
    vec2 v2B = v2TexCoord + v2Quarter;
    v4Albedo = 0.5 * (textureLod(tColorTexture, v2A, 0.0) + textureLod(tColorTexture, v2B, 0.0));
    v3Specular = 0.5 * (textureLod(tSpecularTexture, v2A, 0.0).rgb + textureLod(tSpecularTexture, v2B, 0.0).rgb);
    v3Normal = 0.5 * (textureLod(tNormalMap, v2A, 0.0).rgb + textureLod(tNormalMap, v2B, 0.0).rgb);
}

// Walks down the height field along the view ray until the ray passes under
// the surface, then interpolates between the last two layers.
vec2 ParallaxOcclusion(vec2 v2TexCoord, vec3 v3Eye)
{
    float fLayers = floor(mix(kMaxLayers, kMinLayers, v3Eye.z));
    float fLayerDepth = 1.0 / fLayers;
    // The division by z is limited so grazing views don't shift the texture wildly.
    vec2 v2Step = v3Eye.xy / max(v3Eye.z, 0.25) * kHeightScale / fLayers;

    // An explicit level, since the loop is non-uniform control flow: the map has no
    // mipmaps and one filter either way, so level 0 is the texel any gradient gives.
    vec2 v2Current = v2TexCoord;
    float fRayDepth = 0.0;
    float fSurfaceDepth = 1.0 - textureLod(tBumpMap, v2Current, 0.0).r;
    float fPreviousGap = fSurfaceDepth;
    for (int i = 0; i < int(kMaxLayers) && fRayDepth < fSurfaceDepth; ++i)
    {
        fPreviousGap = fSurfaceDepth - fRayDepth;
        v2Current -= v2Step;
        fRayDepth += fLayerDepth;
        fSurfaceDepth = 1.0 - textureLod(tBumpMap, v2Current, 0.0).r;
    }
    float fGapAfter = fSurfaceDepth - fRayDepth; // <= 0 once the ray is under the surface
    float fWeight = clamp(fGapAfter / min(fGapAfter - fPreviousGap, -1e-5), 0.0, 1.0);
    return mix(v2Current, v2Current + v2Step, fWeight);
}

// Fraction of light reaching the point: 1 lit, 0 in shadow.
float ShadowFactor(float fGeometricNdotL)
{
    if (vShadowCoord.w <= 0.0)
        return 1.0;
    vec3 v3Shadow = vShadowCoord.xyz / vShadowCoord.w;
    // Outside the light's view nothing is known to block the light.
    if (any(lessThan(v3Shadow, vec3(0.0))) || any(greaterThan(v3Shadow, vec3(1.0))))
        return 1.0;

    float fCos = clamp(fGeometricNdotL, 1e-3, 1.0);
    float fTan = min(sqrt(1.0 - fCos * fCos) / fCos, kMaxSlope);
    float fReceiver = v3Shadow.z - (kConstantBias + kSlopeBias * fTan);

    // Four bilinear comparisons one texel apart, half a texel either side of the
    // point; level 0 explicitly, since this runs in non-uniform control flow.
    vec2 v2Half = 0.5 / vec2(textureSize(tShadowMap, 0));
    float fLit = textureLod(tShadowMap, vec3(v3Shadow.xy - v2Half, fReceiver), 0.0) +
                 textureLod(tShadowMap, vec3(v3Shadow.xy + vec2(v2Half.x, -v2Half.y), fReceiver), 0.0) +
                 textureLod(tShadowMap, vec3(v3Shadow.xy + vec2(-v2Half.x, v2Half.y), fReceiver), 0.0) +
                 textureLod(tShadowMap, vec3(v3Shadow.xy + v2Half, fReceiver), 0.0);
    return fLit / 4.0;
}

vec3 Shoulder(vec3 v3Color)
{
    vec3 v3Over = max(v3Color - kShoulderKnee, 0.0);
    vec3 v3Rolled = kShoulderKnee + (1.0 - kShoulderKnee) * (1.0 - exp(-v3Over / (1.0 - kShoulderKnee)));
    return mix(v3Color, v3Rolled, step(kShoulderKnee, v3Color));
}

void main()
{
    vec3 v3Eye = normalize(vEyeTangent);
    vec3 v3Light = normalize(vLightTangent);

#ifdef PARALLAX_OFF
    vec2 v2TexCoord = vTexCoord; // plain normal mapping
#else
    vec2 v2TexCoord = ParallaxOcclusion(vTexCoord, v3Eye);
#endif
    // The height offset shifts the coordinates smoothly: the footprint is the plain one's.
    vec2 v2Dx = dFdx(vTexCoord);
    vec2 v2Dy = dFdy(vTexCoord);
    vec4 v4Albedo;
    vec3 v3Specular;
    vec3 v3Normal;
    FootprintAverage(v2TexCoord, v2Dx, v2Dy, v4Albedo, v3Specular, v3Normal);
    vec3 N = normalize(v3Normal * 2.0 - 1.0);

    // The geometric normal is +z in tangent space. Faces turned away from the
    // light are in their own shadow whatever the normal map says; fading over
    // a small angle also hides the depth map's acne at the terminator.
    // Facing away from the light the fade below is exactly zero, whatever the
    // map says: those fragments skip the shadow's comparisons, in a plain branch,
    // which on the software rasteriser measures faster than a loop of at most one turn.
    float fGeometricNdotL = v3Light.z;
    bool bFacesLight = fGeometricNdotL > 0.0;
    float fShadowMap = 1.0;
#ifndef SHADOWS_OFF // else every point reaches the light
    if (bFacesLight)
        fShadowMap = ShadowFactor(fGeometricNdotL);
#endif
    float fShadow = fShadowMap * smoothstep(0.0, 0.1, fGeometricNdotL);

    float fNdotL = max(dot(N, v3Light), 0.0);
    vec3 H = normalize(v3Light + v3Eye);
    float fSpecular = pow(max(dot(N, H), 0.0), kShininess) * step(0.0, dot(N, v3Light));

    // The earth fills half the sky below: a wrapped diffuse term towards it, so
    // faces turned sideways still catch some and the normal map reads in shadow.
    float fDown = -dot(N, normalize(vUpTangent));
    float fEarth = clamp(fDown * 0.6 + 0.4, 0.0, 1.0);
    vec3 v3Ambient = kSpaceAmbient + kEarthFill * fEarth;

    vec3 v3Glint = v3Specular * kSunColor * fSpecular * fShadow;
    vec3 v3Color = v4Albedo.rgb * (v3Ambient + kSunColor * fNdotL * fShadow) + v3Glint;
    float fGlow = smoothstep(0.15, kGlowSpecular, Luma(v3Glint));
    fragColor = vec4(Shoulder(v3Color), 1.0 - fGlow);
}
