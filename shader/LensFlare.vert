// Sun and lens-flare sprites: places one round sprite and decides, once per
// vertex rather than per pixel, how much of the sun the scene leaves uncovered
// (a ring of depth taps around it, so the flares fade as the sun slips behind an edge).
#version 330 core

// v3Position, texcoord and vTexCoord come from shader/Prelude.glsl.

uniform sampler2D tDepthTexture;   // the scene's window depth; 1 where only sky was drawn
uniform vec4 v4SunPosition;        // the sun in normalized device coordinates
uniform vec2 v2Aspect;             // (1, height / width)
uniform vec2 v2LensFlarePosition;  // the sprite's centre in normalized device coordinates
uniform float fLensFlareScale;     // 1 for the sun itself

flat out float vVisibility;

// Half the sun sprite's size, in units of half the screen height.
const float kSunHalfSize = 0.8;
// Radius of the tap ring in texture units of the screen height (about 16 pixels at 800).
const float kTapRadius = 0.02;
// The sun itself is never in the depth buffer; this only absorbs rounding.
const float kDepthEpsilon = 1e-5;

const int kTapCount = 9;
const vec2 kTaps[kTapCount] = vec2[](
    vec2(0.0, 0.0),
    vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0), vec2(-0.7071, 0.7071),
    vec2(-1.0, 0.0), vec2(-0.7071, -0.7071), vec2(0.0, -1.0), vec2(0.7071, -0.7071));

float SunVisibility()
{
    vec2 v2SunUV = v4SunPosition.xy * 0.5 + 0.5;
    // Beyond the far plane counts as sky.
    float fSunDepth = min(v4SunPosition.z * 0.5 + 0.5, 1.0);
    vec2 v2Radius = kTapRadius * vec2(v2Aspect.y, v2Aspect.x);
    float fVisible = 0.0;
    for (int i = 0; i < kTapCount; ++i)
    {
        vec2 v2UV = v2SunUV + kTaps[i] * v2Radius;
        // Taps off the screen see nothing: the flares fade out at the border.
        bool bOnScreen = all(greaterThanEqual(v2UV, vec2(0.0))) && all(lessThanEqual(v2UV, vec2(1.0)));
        if (bOnScreen && textureLod(tDepthTexture, v2UV, 0.0).r >= fSunDepth - kDepthEpsilon)
            fVisible += 1.0;
    }
    return fVisible / float(kTapCount);
}

void main()
{
    // Scaling x by height / width makes the sprite round on a wide screen.
    vec2 v2HalfSize = kSunHalfSize * fLensFlareScale * vec2(v2Aspect.y, v2Aspect.x);
    vTexCoord = texcoord;
    vVisibility = SunVisibility();
    // z = 0 lies in front of the freshly cleared depth buffer.
    gl_Position = vec4(v2LensFlarePosition + v3Position.xy * v2HalfSize, 0.0, 1.0);
}
