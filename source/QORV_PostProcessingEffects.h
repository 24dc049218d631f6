// Post-processing: the scene is drawn into an off-screen target; a bloom chain
// (downsample, bright pass, two separable blur passes, blend) makes its bright parts
// glow, sun and lens-flare sprites are added where the light is on screen, and the
// result is drawn into the window through one screen quad, or scaled into a window of
// another size than the build's.
#pragma once

#include "QORV_TexturedModel.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV
{

class PostProcessingEffects
{
public:
    static PostProcessingEffects* GetInstance();

    // The sun and the lens flares, in drawing order: how many, and the half size the
    // flare program draws each one at, in units of half the screen height (narrowed by
    // the aspect across).
    static int GetLensFlareSpriteCount();
    static float GetLensFlareSpriteHalfSize(int iSprite);

    // A colour texture with a depth render buffer, as every target of the chain is
    // made. Targets read with an offset (the blur taps) clamp at the edge so that no
    // texel wraps around from the far side.
    static void CreateTarget(GLuint& glnFramebufferID, GLuint& glnRenderbufferID, GLuint& glnTextureID, int iWidth,
                             int iHeight, bool bClampToEdge);

    // The build-size colour image of one frame buffer into a rectangle of another, as
    // a block transfer (no fragment program); frame buffer 0 is bound afterwards.
    static void CopyImage(GLuint glnFromFramebufferID, GLuint glnToFramebufferID, int iX, int iY, int iWidth,
                          int iHeight, GLenum eFilter);

    void BeginFrame();
    void RenderBloom();
    void RenderLensFlares(glm::mat4 m4ViewProjectionMatrix);
    // The finished frame into the window: through the screen quad when the window has
    // the build's size; in a window of another size, scaled to fit it (WindowFit).
    void Present();

    // Off (a live switch): the flares and the window get the scene image itself, so
    // RenderBloom need not be called.
    void SetBloomEnabled(bool bEnabled) { m_bBloomEnabled = bEnabled; }

    // Read-only: the targets, their textures and the screen quad, for code that draws
    // or inspects a pass outside this class.
    bool AreLensFlaresDrawn() const { return m_bLensFlaresDrawn; }
    GLuint GetSceneFramebufferID() const { return m_glnSceneFramebufferID; }
    GLuint GetSceneColorTextureID() const { return m_glnSceneColorTextureID; }
    GLuint GetDownsampleFramebufferID() const { return m_glnDownsampleFramebufferID; }
    GLuint GetDownsampleTextureID() const { return m_glnDownsampleTextureID; }
    GLuint GetBrightPassFramebufferID() const { return m_glnBrightPassFramebufferID; }
    GLuint GetBrightPassTextureID() const { return m_glnBrightPassTextureID; }
    GLuint GetBlur1FramebufferID() const { return m_glnBlur1FramebufferID; }
    GLuint GetBlur1TextureID() const { return m_glnBlur1TextureID; }
    GLuint GetBlur2FramebufferID() const { return m_glnBlur2FramebufferID; }
    GLuint GetBlur2TextureID() const { return m_glnBlur2TextureID; }
    GLuint GetBloomFramebufferID() const { return m_glnBloomFramebufferID; }
    GLuint GetBloomTextureID() const { return m_glnBloomTextureID; }
    GLuint GetLensFlareFramebufferID() const { return m_glnLensFlareFramebufferID; }
    GLuint GetLensFlareTextureID() const { return m_glnLensFlareTextureID; }
    TexturedModel* GetScreenQuad() const { return m_pScreenQuad; }

    PostProcessingEffects(const PostProcessingEffects&) = delete;
    PostProcessingEffects& operator=(const PostProcessingEffects&) = delete;

private:
    PostProcessingEffects();
    // The scene image with its glow, or without when bloom is switched off.
    GLuint GetGlowingFramebuffer() const { return m_bBloomEnabled ? m_glnBloomFramebufferID : m_glnSceneFramebufferID; }

    bool m_bLensFlaresDrawn = false;
    bool m_bBloomEnabled = true;
    TexturedModel* m_pScreenQuad = nullptr;
    GLuint m_glnSceneFramebufferID = 0;
    GLuint m_glnSceneColorTextureID = 0;
    GLuint m_glnSceneDepthTextureID = 0;
    GLuint m_glnDownsampleFramebufferID = 0, m_glnDownsampleRenderbufferID = 0, m_glnDownsampleTextureID = 0;
    GLuint m_glnBrightPassFramebufferID = 0, m_glnBrightPassRenderbufferID = 0, m_glnBrightPassTextureID = 0;
    GLuint m_glnBlur1FramebufferID = 0, m_glnBlur1RenderbufferID = 0, m_glnBlur1TextureID = 0;
    GLuint m_glnBlur2FramebufferID = 0, m_glnBlur2RenderbufferID = 0, m_glnBlur2TextureID = 0;
    GLuint m_glnBloomFramebufferID = 0, m_glnBloomRenderbufferID = 0, m_glnBloomTextureID = 0;
    GLuint m_glnLensFlareFramebufferID = 0, m_glnLensFlareRenderbufferID = 0, m_glnLensFlareTextureID = 0;
};

} // namespace QORV
