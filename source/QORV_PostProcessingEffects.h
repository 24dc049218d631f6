// Post-processing: the scene is drawn into an off-screen target; a bloom chain
// (downsample, bright pass, two separable blur passes, blend) makes its bright parts
// glow, sun and lens-flare sprites are added where the light is on screen, and the
// result is copied into the window texel for texel, or scaled into a window of another
// size than the build's.
#pragma once

#include "QORV_FrameContext.h"
#include "QORV_RenderTarget.h"
#include "QORV_TexturedModel.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV
{

// The chain's targets, in the order a frame fills them. Only the scene's depth is a
// texture: the flares read it to find out whether something covers the sun.
struct PostProcessingTargets
{
    RenderTarget scene;
    RenderTarget downsample;
    RenderTarget brightPass;
    RenderTarget blur1;
    RenderTarget blur2;
    RenderTarget bloom;
    RenderTarget lensFlare;
};

class PostProcessingEffects
{
public:
    static PostProcessingEffects* GetInstance();

    // The sun and the lens flares, in drawing order: how many, and the half size the
    // flare program draws each one at, in units of half the screen height (narrowed by
    // the aspect across).
    static int GetLensFlareSpriteCount();
    static float GetLensFlareSpriteHalfSize(int iSprite);

    // A colour texture with a depth render buffer, or with a depth texture where a pass
    // reads the depth (the scene's). Targets read with an offset (the blur taps) clamp
    // at the edge, so that no texel wraps around from the far side.
    static RenderTarget CreateTarget(int iWidth, int iHeight, bool bClampToEdge, bool bDepthTexture = false);

    // The build-size colour image of one frame buffer into a rectangle of another, as
    // a block transfer (no fragment program); frame buffer 0 is bound afterwards.
    static void CopyImage(GLuint glnFromFramebufferID, GLuint glnToFramebufferID, int iX, int iY, int iWidth,
                          int iHeight, GLenum eFilter);

    // The scene target bound and cleared; the frame's scene image, glowing and
    // finished slots hold it from here on.
    void BeginFrame(FrameContext& frame);
    // Bloom over the frame's scene image into its glowing and finished slots.
    void RenderBloom(FrameContext& frame);
    // The sun and its flares over the frame's glowing image, seen through the frame's
    // view, into its flared and finished slots; true when they were drawn, false (the
    // slots left as they were) when the light is off screen.
    bool RenderLensFlares(FrameContext& frame);
    // The frame's finished image into the window, through the composite: each
    // post-effect whose switch is on (none: a block transfer, texel for texel); in a
    // window of another size than the build's, scaled to fit it (WindowFit).
    void Present(const FrameContext& frame);

    // Read-only: the targets and the screen quad, for code that draws or inspects a
    // pass outside this class.
    const PostProcessingTargets& GetTargets() const { return m_Targets; }
    TexturedModel* GetScreenQuad() const { return m_pScreenQuad; }

    PostProcessingEffects(const PostProcessingEffects&) = delete;
    PostProcessingEffects& operator=(const PostProcessingEffects&) = delete;

private:
    PostProcessingEffects();

    TexturedModel* m_pScreenQuad = nullptr;
    PostProcessingTargets m_Targets;
};

} // namespace QORV
