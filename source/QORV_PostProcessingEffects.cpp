#include "QORV_PostProcessingEffects.h"

#include "QORV_BlendingShader.h"
#include "QORV_BrightPassShader.h"
#include "QORV_Check.h"
#include "QORV_DataFileList.h"
#include "QORV_DisplaySettings.h"
#include "QORV_GaussShader1.h"
#include "QORV_GaussShader2.h"
#include "QORV_LensFlareShader.h"
#include "QORV_Platform.h"
#include "QORV_SimpleTextureShader.h"
#include "QORV_Switches.h"
#include "QORV_TextureManager.h"
#include "QORV_WindowFit.h"

namespace QORV
{

namespace
{

// The sun and eight flares along the line from the light through the screen centre;
// the factor scales the light's screen position, negative factors mirror it.
struct LensFlareSprite
{
    const char* pTextureName;
    float fFactor;
    float fScale;
    glm::vec4 v4Color;
};

const LensFlareSprite kSprites[] = {
    {"sun", 1.0f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}},           {"lensflare1", 0.5f, 0.2f, {0.4f, 0.4f, 0.1f, 1.0f}},
    {"lensflare2", 0.3f, 0.05f, {0.4f, 0.4f, 0.4f, 1.0f}},   {"lensflare3", 0.2f, 0.1f, {0.3f, 0.4f, 0.1f, 1.0f}},
    {"lensflare1", -0.3f, 0.15f, {0.3f, 0.3f, 0.35f, 1.0f}}, {"lensflare2", -0.5f, 0.05f, {0.4f, 0.25f, 0.1f, 1.0f}},
    {"lensflare3", -0.8f, 0.2f, {0.4f, 0.4f, 0.4f, 1.0f}},   {"lensflare2", -1.0f, 0.1f, {0.4f, 0.4f, 0.0f, 1.0f}},
    {"lensflare3", -2.0f, 0.15f, {0.4f, 0.35f, 0.3f, 1.0f}},
};

constexpr int kSpriteCount = sizeof(kSprites) / sizeof(kSprites[0]);

// The sun sprite's half size as the flare program (shader/LensFlare.vert, kSunHalfSize)
// draws it; every flare is this times its scale.
constexpr float kSunHalfSize = 0.8f;

void SetLinearSingleLevel()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The window's frame buffer, with no render buffer bound.
const RenderTarget kWindow{};

void BindTarget(const RenderTarget& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.glnFramebufferID);
    glBindRenderbuffer(GL_RENDERBUFFER, target.glnRenderbufferID);
}

void SelectColorAttachment0()
{
    const GLenum eDrawBuffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &eDrawBuffer);
}

// Whether the composite has work: a post-effect's switch is on.
bool AnyPostEffectOn(const SwitchStates& switches)
{
    for (int i = 0; i < SwitchCount; ++i)
        if (switches.abOn[i] && Switches::GetCompositeUniform(static_cast<Switch>(i)) != nullptr)
            return true;
    return false;
}

} // namespace

RenderTarget PostProcessingEffects::CreateTarget(int iWidth, int iHeight, bool bClampToEdge, bool bDepthTexture)
{
    RenderTarget target;
    glGenTextures(1, &target.glnTextureID);
    glBindTexture(GL_TEXTURE_2D, target.glnTextureID);
    SetLinearSingleLevel();
    if (bClampToEdge)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iWidth, iHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    if (bDepthTexture)
    {
        glGenTextures(1, &target.glnDepthTextureID);
        glBindTexture(GL_TEXTURE_2D, target.glnDepthTextureID);
        SetLinearSingleLevel();
#ifdef __EMSCRIPTEN__
        // WebGL reads a linearly filtered depth texture as 0 through a plain sampler.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
#endif
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, iWidth, iHeight, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
    }
    else
    {
        glGenRenderbuffers(1, &target.glnRenderbufferID);
        glBindRenderbuffer(GL_RENDERBUFFER, target.glnRenderbufferID);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, iWidth, iHeight);
    }

    glGenFramebuffers(1, &target.glnFramebufferID);
    glBindFramebuffer(GL_FRAMEBUFFER, target.glnFramebufferID);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.glnTextureID, 0);
    if (bDepthTexture)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target.glnDepthTextureID, 0);
    else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.glnRenderbufferID);
    QORV_CHECK(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target;
}

void PostProcessingEffects::CopyImage(GLuint glnFromFramebufferID, GLuint glnToFramebufferID, int iX, int iY,
                                      int iWidth, int iHeight, GLenum eFilter)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, glnFromFramebufferID);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, glnToFramebufferID);
    glBlitFramebuffer(0, 0, DisplaySettings::Width, DisplaySettings::Height, iX, iY, iX + iWidth, iY + iHeight,
                      GL_COLOR_BUFFER_BIT, eFilter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

int PostProcessingEffects::GetLensFlareSpriteCount()
{
    return kSpriteCount;
}

float PostProcessingEffects::GetLensFlareSpriteHalfSize(int iSprite)
{
    return kSunHalfSize * kSprites[iSprite].fScale;
}

PostProcessingEffects* PostProcessingEffects::GetInstance()
{
    static PostProcessingEffects* s_pInstance = new PostProcessingEffects();
    return s_pInstance;
}

PostProcessingEffects::PostProcessingEffects()
{
    m_pScreenQuad = new TexturedModel();
    m_pScreenQuad->Load(DataFileList::PathOf(DataFile::Model, "screenquad"));

    const int iWidth = DisplaySettings::Width;
    const int iHeight = DisplaySettings::Height;

    // The scene's depth is a texture, not a render buffer: the flares read it to find
    // out whether something covers the sun.
    m_Targets.scene = CreateTarget(iWidth, iHeight, false, true);

    const int iQuarterWidth = DisplaySettings::QuarterWidth;
    const int iQuarterHeight = DisplaySettings::QuarterHeight;
    m_Targets.downsample = CreateTarget(iQuarterWidth, iQuarterHeight, true);
    m_Targets.brightPass = CreateTarget(iQuarterWidth, iQuarterHeight, true);
    m_Targets.blur1 = CreateTarget(iQuarterWidth, iQuarterHeight, true);
    m_Targets.blur2 = CreateTarget(iQuarterWidth, iQuarterHeight, true);
    m_Targets.bloom = CreateTarget(iWidth, iHeight, true);
    m_Targets.lensFlare = CreateTarget(iWidth, iHeight, false);
}

void PostProcessingEffects::BeginFrame(FrameContext& frame)
{
    frame.sceneImage = m_Targets.scene;
    frame.glowing = m_Targets.scene;
    frame.finished = m_Targets.scene;
    glBindFramebuffer(GL_FRAMEBUFFER, m_Targets.scene.glnFramebufferID);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    SelectColorAttachment0();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PostProcessingEffects::RenderBloom(FrameContext& frame)
{
    // Every step covers its whole target with one quad that nothing lies in front of:
    // no clear and no depth test, so no depth buffer is read or written per pixel.
    glDisable(GL_DEPTH_TEST);

    // 1. Downsample: linear filtering of the full-size image does the reduction.
    BindTarget(m_Targets.downsample);
    glViewport(0, 0, DisplaySettings::QuarterWidth, DisplaySettings::QuarterHeight);
    SelectColorAttachment0();
    SimpleTextureShader::GetInstance()->RenderImage(m_pScreenQuad, frame.sceneImage.glnTextureID,
                                                    SimpleTextureShader::Surface::Plain, frame.switches);

    // 2. Bright pass: keep what is bright enough to glow.
    BindTarget(m_Targets.brightPass);
    BrightPassShader::GetInstance()->Render(m_pScreenQuad, m_Targets.downsample.glnTextureID);

    // 3 and 4. A separable Gaussian: horizontal, then vertical.
    BindTarget(m_Targets.blur1);
    GaussShader1::GetInstance()->Render(m_pScreenQuad, m_Targets.brightPass.glnTextureID);

    BindTarget(m_Targets.blur2);
    GaussShader2::GetInstance()->Render(m_pScreenQuad, m_Targets.blur1.glnTextureID);

    // 5. Blend the glow onto the full-size scene.
    BindTarget(m_Targets.bloom);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    BlendingShader::GetInstance()->Render(m_pScreenQuad, frame.sceneImage.glnTextureID, m_Targets.blur2.glnTextureID);
    frame.glowing = m_Targets.bloom;
    frame.finished = m_Targets.bloom;

    glEnable(GL_DEPTH_TEST);
    BindTarget(kWindow);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
}

bool PostProcessingEffects::RenderLensFlares(FrameContext& frame)
{
    const glm::vec4 v4Clip = frame.view.m4ViewProjection * glm::vec4(frame.v3Light, 1.0f);
    const float fNdcX = v4Clip.x / v4Clip.w;
    const float fNdcY = v4Clip.y / v4Clip.w;
    const float fNdcZ = v4Clip.z / v4Clip.w;
    // Strict bounds: a comparison with a non-finite value (w = 0) fails too.
    const bool bOnScreen = fNdcX > -1.0f && fNdcX < 1.0f && fNdcY > -1.0f && fNdcY < 1.0f && v4Clip.z > 0.0f;
    if (!bOnScreen)
        return false;

    // The sprites are added onto a copy of the glowing image. The copy is a block
    // transfer, not a shaded quad: the same texels, without a fragment program.
    CopyImage(frame.glowing.glnFramebufferID, m_Targets.lensFlare.glnFramebufferID, 0, 0, DisplaySettings::Width,
              DisplaySettings::Height, GL_NEAREST);
    BindTarget(m_Targets.lensFlare);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    SelectColorAttachment0();

    // c + d * (1 - c): light adds up without ever darkening a channel. Each sprite
    // covers what lies under it, so no depth test is needed between them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    glDisable(GL_DEPTH_TEST);

    const glm::vec4 v4SunPosition(fNdcX, fNdcY, fNdcZ, 1.0f);
    TextureManager* pTextureManager = TextureManager::GetInstance();
    LensFlareShader* pLensFlareShader = LensFlareShader::GetInstance();
    for (const LensFlareSprite& sprite : kSprites)
    {
        const glm::vec2 v2Position(sprite.fFactor * fNdcX, sprite.fFactor * fNdcY);
        pLensFlareShader->Render(m_pScreenQuad, v4SunPosition, v2Position, sprite.fScale, sprite.v4Color,
                                 pTextureManager->GetTextureID(sprite.pTextureName, Color),
                                 frame.sceneImage.glnDepthTextureID);
    }

    glEnable(GL_DEPTH_TEST);
    BindTarget(kWindow);
    glDisable(GL_BLEND);
    frame.flared = m_Targets.lensFlare;
    frame.finished = m_Targets.lensFlare;
    return true;
}

void PostProcessingEffects::Present(const FrameContext& frame)
{
    const RenderTarget& finished = frame.finished;
    const WindowFit fit = WindowFit::ForWindow();
    WindowFit rect = fit;
    if (fit.bAsBuilt)
    {
        rect.iWidth = DisplaySettings::Width;
        rect.iHeight = DisplaySettings::Height;
    }
    else
    {
        // A window of another size: the finished frame, scaled with linear filtering,
        // into a centred rectangle of its own aspect on black.
        int iWindowWidth = 0;
        int iWindowHeight = 0;
        Platform::GetFramebufferSize(iWindowWidth, iWindowHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, iWindowWidth, iWindowHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    if (AnyPostEffectOn(frame.switches))
    {
        // The composite: the finished image on the screen quad, each post-effect whose
        // switch is on applied on the way.
        BindTarget(kWindow);
        glViewport(rect.iX, rect.iY, rect.iWidth, rect.iHeight);
        glDisable(GL_DEPTH_TEST);
        SimpleTextureShader::GetInstance()->RenderImage(m_pScreenQuad, finished.glnTextureID,
                                                        SimpleTextureShader::Surface::Composite, frame.switches);
        glEnable(GL_DEPTH_TEST);
    }
    else
    {
        // With no post-effect the composite is the identity: a block transfer, texel for
        // texel at the build's size, without a fragment program.
        CopyImage(finished.glnFramebufferID, 0, rect.iX, rect.iY, rect.iWidth, rect.iHeight,
                  fit.bAsBuilt ? GL_NEAREST : GL_LINEAR);
    }
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
}

} // namespace QORV
