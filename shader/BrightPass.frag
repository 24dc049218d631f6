// Bright pass: keeps what will glow. A soft knee on luminance (threshold 0.7,
// knee 0.2) ramps in smoothly from 0.5 instead of cutting hard, and the factor
// reaches 1 at full white so the brightest parts keep their full colour.
#version 330 core

uniform sampler2D tColorTexture;

in vec2 vTexCoord;

out vec4 fragColor;

const float kThreshold = 0.7;
const float kKnee = 0.2;
const vec3 kLuminance = vec3(0.2126, 0.7152, 0.0722);

void main()
{
    vec3 v3Color = texture(tColorTexture, vTexCoord).rgb;
    float fLuminance = dot(v3Color, kLuminance);

    // Quadratic from (threshold - knee) to (threshold + knee), linear above.
    float fSoft = clamp(fLuminance - kThreshold + kKnee, 0.0, 2.0 * kKnee);
    fSoft = fSoft * fSoft / (4.0 * kKnee);
    float fFactor = max(fSoft, fLuminance - kThreshold) / (1.0 - kThreshold);

    fragColor = vec4(v3Color * min(fFactor, 1.0), 1.0);
}
