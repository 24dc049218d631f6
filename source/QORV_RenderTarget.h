// One off-screen target: a frame buffer with a colour texture, and a depth buffer for
// the depth test, as a render buffer or, where a pass reads the depth, as a texture.
// Every pass that draws off screen keeps its target as one of these records.
#pragma once

#include <GL/glew.h>

namespace QORV
{

struct RenderTarget
{
    GLuint glnFramebufferID = 0;
    GLuint glnTextureID = 0;
    GLuint glnRenderbufferID = 0;
    GLuint glnDepthTextureID = 0;
};

} // namespace QORV
