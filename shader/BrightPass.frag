// Bright pass: keeps what will glow. The lit shaders mark their highlights in
// alpha (1 - highlight: specular glints, the sun mirrored in the visor), so lit
// white fabric, however bright, stays out of the glow. Surfaces drawn from
// their texture alone (sky, earth, moon) carry alpha 1 and glow only where they
// reach full white, through a narrow knee just below it.
#version 330 core

uniform sampler2D tColorTexture;

in vec2 vTexCoord;

out vec4 fragColor;

const float kWhiteKnee = 0.975;

void main()
{
    vec4 v4Color = texture(tColorTexture, vTexCoord);
    float fHighlight = 1.0 - v4Color.a;
    float fWhite = smoothstep(kWhiteKnee, 1.0, min(min(v4Color.r, v4Color.g), v4Color.b));
    fragColor = vec4(v4Color.rgb * max(fHighlight, fWhite), 1.0);
}
