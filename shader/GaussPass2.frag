// Gaussian blur, vertical pass: 13 taps, sigma 2.5 texels, read with 7 fetches.
// Each off-centre fetch sits between two taps, weighted so that linear filtering
// returns their weighted sum (the texture must be linearly filtered); weights sum to 1.
#version 330 core

uniform sampler2D tColorTexture;
uniform float fPixelOffset; // one texel of the target's height

in vec2 vTexCoord;

out vec4 fragColor;

// Taps 0..6 weigh .161004, .148625, .116912, .078369, .044765, .021789, .009038.
const float kCentreWeight = 0.161004;
const vec3 kPairWeights = vec3(0.265537, 0.123134, 0.030827);
const vec3 kPairOffsets = vec3(1.440286, 3.363547, 5.293178);

void main()
{
    vec2 v2Axis = vec2(0.0, fPixelOffset);
    vec3 v3Sum = texture(tColorTexture, vTexCoord).rgb * kCentreWeight;
    for (int i = 0; i < 3; ++i)
    {
        vec2 v2Offset = v2Axis * kPairOffsets[i];
        v3Sum += (texture(tColorTexture, vTexCoord + v2Offset).rgb
                + texture(tColorTexture, vTexCoord - v2Offset).rgb) * kPairWeights[i];
    }
    fragColor = vec4(v3Sum, 1.0);
}
