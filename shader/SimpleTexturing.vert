// Plain texturing: the sky box, the earth, the moon and the screen-quad copies.
// No lighting by design: the earth and moon are shown as their textures paint them.
#version 330 core

layout(location = 0) in vec3 v3Position;
layout(location = 1) in vec2 texcoord;

uniform mat4 m4ModelViewProjectionMatrix;

out vec2 vTexCoord;

void main()
{
    vTexCoord = texcoord;
    gl_Position = m4ModelViewProjectionMatrix * vec4(v3Position, 1.0);
}
