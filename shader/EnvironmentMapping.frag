// The astronaut's visor: a gold-coated mirror, the fragment stage.
// Schlick's Fresnel term blends a dark tinted base into the gold-tinted cube-map
// reflection (stronger at grazing angles), and a tight Blinn-Phong glint shows the sun.
// Towards the visor's edge a cool rim light brightens the mirror, so the curved
// glass reads as glass even where it reflects black space. Alpha marks the
// highlights (the glint, the sun's mirror image) for the bright pass; 1 is none.
#version 330 core

uniform vec3 v3LightPosition;             // world space
uniform vec3 v3TransformedLightPosition;  // view space
uniform vec3 v3CameraPosition;            // world space
uniform vec3 v3TransformedCameraPosition; // view space
uniform samplerCube tCubeMap;
uniform bool bEnvironmentMapOff;          // live switch: plain dark glass instead of the mirror image

in vec3 vWorldPosition;
in vec3 vWorldNormal;
in vec3 vViewPosition;
in vec3 vViewNormal;

out vec4 fragColor;

const vec3 kGoldReflectance = vec3(0.80, 0.62, 0.30); // reflectance facing the eye
const vec3 kVisorBase = vec3(0.030, 0.022, 0.010);     // what shows through the coating
const vec3 kLightColor = vec3(1.0, 0.96, 0.90);
const float kShininess = 400.0;
const vec3 kDarkGlass = vec3(0.015, 0.018, 0.024);     // what the coating mirrors without the cube map
const vec3 kRimColor = vec3(0.50, 0.62, 0.80);         // earthlight and sky caught along the edge
const float kRimPower = 2.5;

void main()
{
    // World space: the mirror image.
    vec3 N = normalize(vWorldNormal);
    vec3 v3Incident = normalize(vWorldPosition - v3CameraPosition);
    vec3 v3Reflection = bEnvironmentMapOff ? kDarkGlass : texture(tCubeMap, reflect(v3Incident, N)).rgb;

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
    vec3 v3Color = v3Mirror + kRimColor * fRim * (1.0 - v3Mirror) + kLightColor * fGlint * v3Fresnel;

    float fHighlight = max(fGlint, smoothstep(0.80, 0.98, max(max(v3Reflection.r, v3Reflection.g), v3Reflection.b)));
    fragColor = vec4(v3Color, 1.0 - clamp(fHighlight, 0.0, 1.0));
}
