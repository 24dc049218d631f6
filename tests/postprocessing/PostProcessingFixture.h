// Shared set-up of the post-processing tests: one window, the real textures and
// models, and the post-processing object created once, with the GL bindings its
// construction left behind recorded for the target tests.
#pragma once

#include "ImageCompare.h"
#include "QORV_FrameContext.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV::Test
{

struct ConstructionRecord
{
    GLint iFramebufferBinding = -1;  // GL_FRAMEBUFFER_BINDING right after GetInstance
    GLint iRenderbufferBinding = -1; // GL_RENDERBUFFER_BINDING right after GetInstance
};

// Creates the context, the TextureManager, the ObjectManager and then the
// PostProcessingEffects, with a frame buffer and a render buffer of the test's own
// bound, so that the construction has to bind 0 again itself. Only the first call works.
const ConstructionRecord& EnsurePostProcessing();

// The colour of a 2D texture's level 0, bottom row first.
Image ReadTexture(GLuint glnTextureID);

// Fills the scene target with a flat colour (depth 1), as BeginFrame leaves it, but
// coloured; optional bright square (x, y, size) drawn with a scissored clear.
void PaintSceneTarget(glm::vec3 v3Background);
void PaintSquare(GLuint glnFramebufferID, int iX, int iY, int iSize, glm::vec3 v3Color);

// The record the chain's passes fill in these tests: BeginFrame(ChainFrame()) and
// RenderBloom(ChainFrame()) leave their products in it as a frame's passes would.
FrameContext& ChainFrame();

// The record of a frame seen through m4ViewProjection: the switches as they stand, the
// scene's light, the products the chain frame holds, and no flares drawn yet.
FrameContext FrameThrough(glm::mat4 m4ViewProjection);

// The largest difference of any channel (R, G, B) between two images of one size.
int MaxChannelDifference(const Image& a, const Image& b);

} // namespace QORV::Test
