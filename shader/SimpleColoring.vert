// Flat colour: the shadow casters' depth pass, where only depth is kept.
// The vertex stage needs nothing but the position, so the pass stays cheap at 8192².
#version 330 core

// v3Position (with the other attributes every mesh has) comes from shader/Prelude.glsl.

uniform mat4 m4ModelViewProjectionMatrix;

void main()
{
    gl_Position = m4ModelViewProjectionMatrix * vec4(v3Position, 1.0);
}
