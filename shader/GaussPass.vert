// Separable Gaussian blur, shared by the horizontal and the vertical pass: the screen
// quad's vertex stage (ScreenQuadVertex in shader/Prelude.glsl).
#version 330 core

void main()
{
    ScreenQuadVertex();
}
