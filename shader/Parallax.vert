// Lit, normal-mapped, parallax-mapped and shadowed models: the vertex stage.
// Positions and the tangent frame go to view space (the light and the eye are
// carried there with the view matrix), then the eye, light and "up" vectors are
// handed to the fragment stage in tangent space, where the maps live.
#version 330 core

// v3Position, texcoord and vTexCoord come from shader/Prelude.glsl.
layout(location = 2) in vec3 normal;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;

uniform mat4 m4ModelViewProjectionMatrix;
uniform mat4 m4ModelViewMatrix;
uniform mat4 m4ShadowMatrix;
uniform mat4 m4ViewMatrix;
uniform mat3 m3NormalMatrix;
uniform vec3 v3LightPosition;  // world space
uniform vec3 v3CameraPosition; // world space

out vec3 vEyeTangent;   // surface to eye, tangent space, not normalised
out vec3 vLightTangent; // surface to light, tangent space, not normalised
out vec3 vUpTangent;    // world "up" (away from the earth), tangent space
out vec4 vShadowCoord;  // shadow-map texture coordinates before the division

void main()
{
    vec4 v4Position = vec4(v3Position, 1.0);
    vec3 v3ViewPosition = (m4ModelViewMatrix * v4Position).xyz;

    // An orthonormal tangent frame in view space. The bitangent only decides the
    // handedness (mirrored texture coordinates), and a mesh without tangents
    // still gets a valid frame instead of NaNs.
    vec3 N = normalize(m3NormalMatrix * normal);
    vec3 T = m3NormalMatrix * tangent;
    T -= N * dot(N, T);
    if (dot(T, T) < 1e-12)
        T = cross(N, abs(N.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0));
    T = normalize(T);
    vec3 B = cross(N, T);
    if (dot(B, m3NormalMatrix * bitangent) < 0.0)
        B = -B;
    mat3 m3ViewToTangent = transpose(mat3(T, B, N));

    // Both points go through the same view matrix, so the eye lands on the
    // view-space origin for any consistent camera.
    vec3 v3ViewLight = (m4ViewMatrix * vec4(v3LightPosition, 1.0)).xyz;
    vec3 v3ViewEye = (m4ViewMatrix * vec4(v3CameraPosition, 1.0)).xyz;
    vec3 v3ViewUp = mat3(m4ViewMatrix) * vec3(0.0, 1.0, 0.0);

    vTexCoord = texcoord;
    vEyeTangent = m3ViewToTangent * (v3ViewEye - v3ViewPosition);
    vLightTangent = m3ViewToTangent * (v3ViewLight - v3ViewPosition);
    vUpTangent = m3ViewToTangent * v3ViewUp;
    vShadowCoord = m4ShadowMatrix * v4Position;
    gl_Position = m4ModelViewProjectionMatrix * v4Position;
}
