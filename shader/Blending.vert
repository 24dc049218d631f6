// Bloom composition at full size: the screen quad, unchanged.
// Its positions are already in clip space, so no matrix is uploaded.
#version 330 core

layout(location = 0) in vec3 v3Position;
layout(location = 1) in vec2 texcoord;

out vec2 vTexCoord;

void main()
{
    vTexCoord = texcoord;
    gl_Position = vec4(v3Position, 1.0);
}
