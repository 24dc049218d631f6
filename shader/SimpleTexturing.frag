// Plain texturing: the texture's colour, alpha included, unchanged for the copies
// between render targets, which rely on it passing colours through untouched; the
// finished image through the composite's post-effects (Composite, shader/Prelude.glsl).
// The scene's unlit surfaces add what a photograph from orbit shows:
// - the sky box the earth's air, a blue glow over the limb that falls off
//   exponentially with the height of the ray's lowest point above the ground;
// - the earth a haze that lifts and blues the ground towards its horizon and is
//   exactly zero over the ground seen steeply, where the texture shows unchanged;
// - the earth and the moon, having no mipmaps, average their texture over the
//   pixel's footprint where it spans more than 1.5 texels, so that a shrunk
//   texture does not sparkle as the view moves; magnified texels take one tap.
// Each surface is a program of its own, compiled from this text with one of
// SKY_WITH_AIR, SHRINKABLE, GROUND_WITH_AIR or COMPOSITE defined in front of it (none: the plain
// copy): the software rasteriser runs the code of every branch for every pixel, so
// a surface chosen at run time would pay for all the others.
#version 330 core

uniform sampler2D tColorTexture;
uniform vec3 v3CameraPosition; // world space
uniform vec4 v4EarthSphere;    // world-space centre and radius of the ground
uniform mat4 m4ModelMatrix;

in vec2 vTexCoord;
in vec3 vWorldPosition;

out vec4 fragColor;

#if defined(SHRINKABLE) || defined(GROUND_WITH_AIR)
#define FOOTPRINT_AVERAGE
#endif

// The air's light seen tangentially at the ground, and how fast it thins: from
// low orbit the bright band is about a degree thick.
const vec3 kAirColor = vec3(0.26, 0.52, 1.0) * 0.85;
const float kScaleHeight = 0.4; // world units
// The haze reaches kMaxHaze at the horizon and nothing where the ground is seen
// at a cosine of kClearCosine or steeper.
const float kMaxHaze = 0.65;
const float kClearCosine = 0.75;

vec3 AirGlow(vec3 v3Direction)
{
    vec3 v3FromCenter = v3CameraPosition - v4EarthSphere.xyz;
    // The ray's point nearest the earth's centre, not behind the eye.
    float fNearest = max(-dot(v3FromCenter, v3Direction), 0.0);
    float fHeight = length(v3FromCenter + fNearest * v3Direction) - v4EarthSphere.w;
    // Rays that pass under the sphere meet the ground, which covers them; between
    // the mesh's facets and the true sphere they show the glow at its brightest.
    return kAirColor * exp(-max(fHeight, 0.0) / kScaleHeight);
}

float Haze()
{
    vec3 v3Up = normalize(vWorldPosition - v4EarthSphere.xyz);
    float fCosine = max(dot(v3Up, normalize(v3CameraPosition - vWorldPosition)), 0.0);
    float fTowardsHorizon = max(1.0 - fCosine / kClearCosine, 0.0);
    return kMaxHaze * fTowardsHorizon * fTowardsHorizon * fTowardsHorizon;
}

// The texture at the point, averaged over the pixel's footprint where it spans
// more than the threshold: a grid of bilinear taps spread over the parallelogram
// the pixel covers in the texture, as many a side as it spans texels (at most
// three), or the plain tap where it spans less. The grid sits in a plain branch: on
// the software rasteriser that measures faster than a loop of at most one turn.
vec4 FootprintAverage(vec2 v2TexCoord, vec4 v4Plain)
{
    vec4 v4Color = v4Plain;
    vec2 v2Size = vec2(textureSize(tColorTexture, 0));
    vec2 v2Dx = dFdx(v2TexCoord);
    vec2 v2Dy = dFdy(v2TexCoord);
    vec2 v2Span = vec2(length(v2Dx * v2Size), length(v2Dy * v2Size));
    if (max(v2Span.x, v2Span.y) > kFootprintThreshold)
    {
        ivec2 i2Taps = FootprintTaps(v2Span);
        vec4 v4Sum = vec4(0.0);
        for (int y = 0; y < i2Taps.y; ++y)
            for (int x = 0; x < i2Taps.x; ++x)
            {
                vec2 v2Share = FootprintTapShare(x, y, i2Taps);
                v4Sum += textureLod(tColorTexture, v2TexCoord + v2Share.x * v2Dx + v2Share.y * v2Dy, 0.0);
            }
        v4Color = v4Sum / float(i2Taps.x * i2Taps.y);
    }
    return v4Color;
}

void main()
{
    vec4 v4Color = textureLod(tColorTexture, vTexCoord, 0.0);
#ifdef FOOTPRINT_AVERAGE
    v4Color = FootprintAverage(vTexCoord, v4Color);
#endif
#ifdef SKY_WITH_AIR
    // The sky's directions start at the sky box's centre, which follows the
    // flight camera even while a cube-map face is drawn from elsewhere.
    v4Color.rgb += AirGlow(normalize(vWorldPosition - m4ModelMatrix[3].xyz));
#endif
#ifdef GROUND_WITH_AIR
    float fHaze = Haze();
    if (fHaze > 0.0)
        v4Color.rgb = mix(v4Color.rgb, kAirColor, fHaze);
#endif
#ifdef COMPOSITE
    v4Color = Composite(v4Color, vTexCoord);
#endif
    fragColor = v4Color;
}
