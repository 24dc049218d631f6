// Bright pass over the quarter-size scene: the screen quad's vertex stage
// (ScreenQuadVertex in shader/Prelude.glsl).
#version 330 core

void main()
{
    ScreenQuadVertex();
}
