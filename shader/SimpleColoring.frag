// Flat colour: one colour for the whole model.
// In the depth pass colour writes are off and this only has to be trivial.
#version 330 core

uniform vec3 v3Color;

out vec4 fragColor;

void main()
{
    fragColor = vec4(v3Color, 1.0);
}
