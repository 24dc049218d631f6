// The astronaut's visor: a gold-coated mirror, the vertex stage.
// The reflection is looked up in world space (the cube map's faces are world
// aligned); the sun's highlight is lit in view space from the transformed points.
#version 330 core

// v3Position (with the other attributes every mesh has) comes from shader/Prelude.glsl.
layout(location = 2) in vec3 normal;

uniform mat4 m4ModelViewProjectionMatrix;
uniform mat4 m4ModelViewMatrix;
uniform mat4 m4ModelMatrix;
uniform mat3 m3NormalMatrix; // world-space normal matrix

out vec3 vWorldPosition;
out vec3 vWorldNormal;
out vec3 vViewPosition;
out vec3 vViewNormal;

void main()
{
    vec4 v4Position = vec4(v3Position, 1.0);
    vWorldPosition = (m4ModelMatrix * v4Position).xyz;
    vWorldNormal = m3NormalMatrix * normal;
    vViewPosition = (m4ModelViewMatrix * v4Position).xyz;

    // The view matrix is rigid, so its rotation carries world normals into
    // view space; it is the model-view matrix with the model part undone, and
    // the inverse of the model part is the transpose of its normal matrix.
    mat3 m3ViewRotation = mat3(m4ModelViewMatrix) * transpose(m3NormalMatrix);
    vViewNormal = m3ViewRotation * vWorldNormal;

    gl_Position = m4ModelViewProjectionMatrix * v4Position;
}
