/*
 * Sets up the GL context and the post-processing singleton once per process, and gives tests the
 * means to paint render targets, read textures back and compare images. The helpers share one
 * frame context, which FrameThrough copies to build a frame for a given camera. Painting ends with
 * framebuffer 0 bound and the clear colour at zero, not at their earlier values, so a test needing
 * other state sets it afterwards.
 */
#include "PostProcessingFixture.h"

#include "GLTestWindow.h"

#include "QORV_DisplaySettings.h"
#include "QORV_ObjectManager.h"
#include "QORV_PostProcessingEffects.h"
#include "QORV_Switches.h"
#include "QORV_TextureManager.h"

#include <algorithm>
#include <cstdlib>

namespace QORV::Test
{

const ConstructionRecord& EnsurePostProcessing()
{
    static ConstructionRecord s_Record;
    static bool s_bDone = false;
    if (s_bDone)
        return s_Record;
    s_bDone = true;
    EnsureGLContext();
    TextureManager::GetInstance();
    ObjectManager::GetInstance();
    // The depth test is the Scene's to enable; the post-processing passes rely on it.
    glEnable(GL_DEPTH_TEST);

    // Non-zero bindings before construction let the record tell a constructor that puts them back
    // from one that leaves 0 bound.
    GLuint glnStrangerRenderbuffer = 0;
    glGenRenderbuffers(1, &glnStrangerRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, glnStrangerRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    GLuint glnStrangerFramebuffer = 0;
    glGenFramebuffers(1, &glnStrangerFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, glnStrangerFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, glnStrangerRenderbuffer);

    PostProcessingEffects::GetInstance();
    // Read before the unbinding below, which would otherwise overwrite what the constructor left.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s_Record.iFramebufferBinding);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &s_Record.iRenderbufferBinding);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return s_Record;
}

Image ReadTexture(GLuint glnTextureID)
{
    glBindTexture(GL_TEXTURE_2D, glnTextureID);
    Image image;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.iWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.iHeight);
    image.vRGBA.resize(static_cast<size_t>(image.iWidth) * image.iHeight * 4);
    // Rows are packed without padding, matching the width * height * 4 buffer; the setting stays
    // in force after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.vRGBA.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return image;
}

void PaintSceneTarget(glm::vec3 v3Background)
{
    PostProcessingEffects* pPostProcessing = PostProcessingEffects::GetInstance();
    // The clear below names no framebuffer, so it relies on the binding BeginFrame leaves.
    pPostProcessing->BeginFrame(ChainFrame());
    glClearColor(v3Background.r, v3Background.g, v3Background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
}

void PaintSquare(GLuint glnFramebufferID, int iX, int iY, int iSize, glm::vec3 v3Color)
{
    glBindFramebuffer(GL_FRAMEBUFFER, glnFramebufferID);
    // The scissor box, not the viewport, bounds glClear: origin 100, 100 with size 60 fills pixels
    // 100 to 159 each way.
    glEnable(GL_SCISSOR_TEST);
    glScissor(iX, iY, iSize, iSize);
    glClearColor(v3Color.r, v3Color.g, v3Color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Alpha is skipped, and only the common length is compared, so images of different sizes can still
// yield 0.
int MaxChannelDifference(const Image& a, const Image& b)
{
    int iMax = 0;
    for (size_t i = 0; i < a.vRGBA.size() && i < b.vRGBA.size(); ++i)
        if (i % 4 != 3)
            iMax = std::max(iMax, std::abs(int(a.vRGBA[i]) - int(b.vRGBA[i])));
    return iMax;
}

FrameContext& ChainFrame()
{
    // A test may paint the scene target without BeginFrame: the slots start on it.
    static FrameContext s_frame = [] {
        FrameContext frame;
        frame.sceneImage = PostProcessingEffects::GetInstance()->GetTargets().scene;
        frame.glowing = frame.sceneImage;
        frame.finished = frame.sceneImage;
        return frame;
    }();
    return s_frame;
}

// Works on a copy, so edits stay out of the shared frame. The light is read at call time: move it
// first.
FrameContext FrameThrough(glm::mat4 m4ViewProjection)
{
    FrameContext frame = ChainFrame();
    frame.flared = RenderTarget{};
    frame.view.m4ViewProjection = m4ViewProjection;
    frame.switches = Switches::GetInstance()->GetStates();
    frame.v3Light = ObjectManager::GetInstance()->GetLight1()->GetPosition();
    return frame;
}

} // namespace QORV::Test
