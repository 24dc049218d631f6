// One texture read, passed through: a model draw reads no texture (unit 0 is empty
// and reads as black), a full-screen pass copies its source.
#version 330 core

in vec2 v2FragTexCoord;

uniform sampler2D tColorTexture;

out vec4 v4FragColor;

void main()
{
    v4FragColor = texture(tColorTexture, v2FragTexCoord);
}
