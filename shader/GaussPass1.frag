// Gaussian blur, horizontal pass (GaussBlur in shader/Prelude.glsl).
#version 330 core

uniform sampler2D tColorTexture;
uniform float fPixelOffset; // one texel of the target's width

in vec2 vTexCoord;

out vec4 fragColor;

void main()
{
    fragColor = GaussBlur(tColorTexture, vTexCoord, vec2(fPixelOffset, 0.0));
}
