// Plain texturing: the texture's colour, alpha included, unchanged.
// Copies between render targets rely on it passing colours through untouched.
#version 330 core

uniform sampler2D tColorTexture;

in vec2 vTexCoord;

out vec4 fragColor;

void main()
{
    fragColor = texture(tColorTexture, vTexCoord);
}
