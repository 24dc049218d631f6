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

    void BeginFrame();
    void RenderBloom();
    // The sun and its flares over the glowing image, seen through the frame's view;
    // true when they were drawn, false when the light is off screen.
    bool RenderLensFlares(const FrameContext& frame);
    // The finished frame into the window: texel for texel when the window has the
    // build's size; in a window of another size, scaled to fit it (WindowFit).
    void Present(const FrameContext& frame);

    // With bloom switched off the flares and the window get the scene image itself, so
    // RenderBloom need not be called.
    const RenderTarget& GetGlowingTarget(const FrameContext& frame) const
    {
        return frame.switches.IsOn(Switch::Bloom) ? m_Targets.bloom : m_Targets.scene;
    }
    // What Present shows: the flares' target where they were drawn, else the glowing image.
    const RenderTarget& GetFinishedTarget(const FrameContext& frame) const
    {
        return frame.bLensFlaresDrawn ? m_Targets.lensFlare : GetGlowingTarget(frame);
    }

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
