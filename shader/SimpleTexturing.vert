// Plain texturing: the sky box, the earth, the moon and the screen-quad copies.
// No lighting by design: the earth and moon are shown as their textures paint them.
// The world-space point serves the air along the earth's limb (sky box and earth).
#version 330 core

// v3Position, texcoord and vTexCoord come from shader/Prelude.glsl.

uniform mat4 m4ModelViewProjectionMatrix;
uniform mat4 m4ModelMatrix;

out vec3 vWorldPosition;

void main()
{
    vec4 v4Position = vec4(v3Position, 1.0);
    vTexCoord = texcoord;
    vWorldPosition = (m4ModelMatrix * v4Position).xyz;
    gl_Position = m4ModelViewProjectionMatrix * v4Position;
}
