// Flat colour: the shadow casters' depth pass, where only depth is kept.
// The vertex stage needs nothing but the position, so the pass stays cheap at 8192².
#version 330 core

layout(location = 0) in vec3 v3Position;

uniform mat4 m4ModelViewProjectionMatrix;

void main()
{
    gl_Position = m4ModelViewProjectionMatrix * vec4(v3Position, 1.0);
}
