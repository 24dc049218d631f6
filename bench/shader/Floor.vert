// The benchmark's floor: the least a pass can do with the same geometry.
#version 330 core

layout(location = 0) in vec3 v3Position;
layout(location = 1) in vec2 v2TexCoord;

uniform mat4 m4ModelViewProjectionMatrix;

out vec2 v2FragTexCoord;

void main()
{
    v2FragTexCoord = v2TexCoord;
    gl_Position = m4ModelViewProjectionMatrix * vec4(v3Position, 1.0);
}
