// Sun and lens-flare sprites: the sprite texture tinted by the flare colour and
// dimmed by how much of the sun is visible. The colour is premultiplied, since
// the sprites are added with (ONE, ONE_MINUS_SRC_COLOR).
#version 330 core

uniform sampler2D tLensFlareTexture;
uniform vec4 v4LensFlareColor;

in vec2 vTexCoord;
flat in float vVisibility;

out vec4 fragColor;

void main()
{
    vec4 v4Sprite = texture(tLensFlareTexture, vTexCoord);
    vec3 v3Color = v4Sprite.rgb * v4Sprite.a * v4LensFlareColor.rgb * v4LensFlareColor.a;
    fragColor = vec4(v3Color * vVisibility, 1.0);
}
