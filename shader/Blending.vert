// Bloom composition at full size: the screen quad's vertex stage
// (ScreenQuadVertex in shader/Prelude.glsl).
#version 330 core

void main()
{
    ScreenQuadVertex();
}
