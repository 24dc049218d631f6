// Bloom composition: the blurred bright parts laid over the scene with a screen
// blend, 1 - (1 - scene)(1 - glow). It only ever brightens, and it approaches
// white without clipping to a flat white plateau as an addition would.
#version 330 core

uniform sampler2D tColorTexture1; // the scene
uniform sampler2D tColorTexture2; // the blurred bright parts

in vec2 vTexCoord;

out vec4 fragColor;

const float kBloomStrength = 1.2;

void main()
{
    vec3 v3Scene = texture(tColorTexture1, vTexCoord).rgb;
    vec3 v3Glow = clamp(texture(tColorTexture2, vTexCoord).rgb * kBloomStrength, 0.0, 1.0);
    fragColor = vec4(1.0 - (1.0 - v3Scene) * (1.0 - v3Glow), 1.0);
}
