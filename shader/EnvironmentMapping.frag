// The astronaut's visor: a gold-coated mirror, the fragment stage.
// Schlick's Fresnel term blends a dark tinted base into the gold-tinted cube-map
// reflection (stronger at grazing angles), and a tight Blinn-Phong glint shows the sun.
// Towards the visor's edge a cool rim light brightens the mirror, so the curved
// glass reads as glass even where it reflects black space. The curved visor shows
// a whole hemisphere of the cube map in a few hundred pixels: where a pixel's
// reflected directions span more than 1.5 texels, several taps average them, so
// the mirrored stars do not glitter. Alpha marks the
// highlights (the glint, the sun's mirror image) for the bright pass; 1 is none.
// Without the environment map the visor is plain dark glass, a program of its own
// compiled from this text with ENVIRONMENT_MAP_OFF defined in front of it, so that
// the mirror's taps cost nothing there.
#version 330 core

uniform vec3 v3LightPosition;             // world space
uniform vec3 v3TransformedLightPosition;  // view space
uniform vec3 v3CameraPosition;            // world space
uniform vec3 v3TransformedCameraPosition; // view space
uniform samplerCube tCubeMap;

in vec3 vWorldPosition;
in vec3 vWorldNormal;
in vec3 vViewPosition;
in vec3 vViewNormal;

out vec4 fragColor;

const vec3 kGoldReflectance = vec3(0.80, 0.62, 0.30); // reflectance facing the eye
const vec3 kVisorBase = vec3(0.030, 0.022, 0.010);     // what shows through the coating
const float kShininess = 400.0;
const vec3 kDarkGlass = vec3(0.015, 0.018, 0.024);     // what the coating mirrors without the cube map
const vec3 kRimColor = vec3(0.50, 0.62, 0.80);         // earthlight and sky caught along the edge
const float kRimPower = 2.5;

// A grid of taps spread over the directions the pixel reflects, as many a side
// as the footprint spans texels of the face they fall on (at most three), and one
// tap where it spans no more than the threshold. The grid is always three by three,
// the taps beyond a pixel's own count weighted zero, which adds exactly nothing: the
// software rasteriser runs a loop as often as the pixel of its block that needs most,
// and a loop of a fixed count, unrolled, costs less than one of a varying count.
vec3 FootprintAverage(vec3 v3Direction)
{
    vec3 v3Dx = dFdx(v3Direction);
    vec3 v3Dy = dFdy(v3Direction);
    // A face's coordinates are the direction divided by its major component and
    // run from -1 to 1 over the face's texels.
    vec3 v3Abs = abs(v3Direction);
    float fTexelsPerUnit = 0.5 * float(textureSize(tCubeMap, 0).x) / max(v3Abs.x, max(v3Abs.y, v3Abs.z));
    ivec2 i2Taps = FootprintTaps(vec2(length(v3Dx), length(v3Dy)) * fTexelsPerUnit);
    vec3 v3Sum = vec3(0.0);
    for (int y = 0; y < kMaxFootprintTaps; ++y)
        for (int x = 0; x < kMaxFootprintTaps; ++x)
        {
            float fTaken = float(x < i2Taps.x && y < i2Taps.y);
            vec2 v2Share = FootprintTapShare(x, y, i2Taps);
            v3Sum += fTaken * textureLod(tCubeMap, v3Direction + v2Share.x * v3Dx + v2Share.y * v3Dy, 0.0).rgb;
        }
    return v3Sum / float(i2Taps.x * i2Taps.y);
}

void main()
{
    // World space: the mirror image.
    vec3 N = normalize(vWorldNormal);
    vec3 v3Incident = normalize(vWorldPosition - v3CameraPosition);
#ifdef ENVIRONMENT_MAP_OFF
    vec3 v3Reflection = kDarkGlass;
#else
    vec3 v3Reflection = FootprintAverage(reflect(v3Incident, N));
#endif

    float fCosView = clamp(dot(N, -v3Incident), 0.0, 1.0);
    vec3 v3Fresnel = kGoldReflectance + (1.0 - kGoldReflectance) * pow(1.0 - fCosView, 5.0);

    // The sun warms the base a little where it shines on the visor.
    float fWorldNdotL = max(dot(N, normalize(v3LightPosition - vWorldPosition)), 0.0);
    vec3 v3Base = kVisorBase * (1.0 + 2.0 * fWorldNdotL);

    // View space: the sun's glint.
    vec3 Nv = normalize(vViewNormal);
    vec3 Lv = normalize(v3TransformedLightPosition - vViewPosition);
    vec3 Ev = normalize(v3TransformedCameraPosition - vViewPosition);
    float fGlint = pow(max(dot(Nv, normalize(Lv + Ev)), 0.0), kShininess) * step(0.0, dot(Nv, Lv));

    // Zero facing the eye, so the middle of the visor stays a clean mirror.
    float fRim = pow(1.0 - fCosView, kRimPower);
    vec3 v3Mirror = mix(v3Base, v3Reflection, v3Fresnel);
    vec3 v3Color = v3Mirror + kRimColor * fRim * (1.0 - v3Mirror) + kSunColor * fGlint * v3Fresnel;

    float fHighlight = max(fGlint, smoothstep(0.80, 0.98, max(max(v3Reflection.r, v3Reflection.g), v3Reflection.b)));
    fragColor = vec4(v3Color, 1.0 - clamp(fHighlight, 0.0, 1.0));
}
