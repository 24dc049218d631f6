/*
 * Connects the rows of the pass table to the objects that draw them, with the frame's record
 * carrying results from one pass to the next. Switches are read from that record, so a change made
 * during a frame cannot split it between two settings.
 */
#include "QORV_FramePass.h"

#include "QORV_DisplaySettings.h"
#include "QORV_EnvironmentCubeMap.h"
#include "QORV_FrameContext.h"
#include "QORV_ObjectManager.h"
#include "QORV_PostProcessingEffects.h"
#include "QORV_ShadowMap.h"

#include <GL/glew.h>

namespace QORV
{

// A switched-off technique's pass draws nothing at all.

void DrawCubeMapPass(FrameContext& frame)
{
    // Returning here leaves glnCubeMapTextureID as it was, 0 in a new record, for which the visor
    // is drawn as dark glass.
    if (!frame.switches.IsOn(Switch::EnvironmentMap))
        return;
    ObjectManager* pObjectManager = ObjectManager::GetInstance();
    EnvironmentCubeMap* pCubeMap = EnvironmentCubeMap::GetInstance();
    // Visibility is judged from the frame's own camera, not from a cube face.
    pCubeMap->Render(frame, pObjectManager->GetAstronaut()->GetReflectionCenter(),
                     pObjectManager->IsEnvironmentMappedInView(frame.view.m4ViewProjection));
    frame.glnCubeMapTextureID = pCubeMap->GetCubeMapTextureID();
}

void DrawShadowMapPass(FrameContext& frame)
{
    ShadowMap::GetInstance()->UpdateMatrices(frame.v3Light, glm::vec3(0.0f));
    if (frame.switches.IsOn(Switch::Shadows))
        ShadowMap::GetInstance()->Render(frame);
    // Copied even with shadows off, and only after the drawing, so that later passes get this
    // frame's matrix.
    frame.shadow = ShadowMap::GetInstance()->GetProducts();
}

void DrawScenePass(FrameContext& frame)
{
    // The camera's view goes into the off-screen scene target.
    PostProcessingEffects::GetInstance()->BeginFrame(frame);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    ObjectManager::GetInstance()->RenderScene(frame.view, frame);
}

void DrawVisorPass(FrameContext& frame)
{
    ObjectManager::GetInstance()->RenderEnvironmentMapped(frame.view, frame);
    // Back to the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The viewport does not follow the frame buffer binding, so it is set separately.
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
}

void DrawBloomPass(FrameContext& frame)
{
    if (frame.switches.IsOn(Switch::Bloom))
        PostProcessingEffects::GetInstance()->RenderBloom(frame);
}

void DrawFlaresPass(FrameContext& frame)
{
    if (frame.switches.IsOn(Switch::Flares))
        PostProcessingEffects::GetInstance()->RenderLensFlares(frame);
}

void DrawPresentPass(FrameContext& frame)
{
    PostProcessingEffects::GetInstance()->Present(frame);
}

} // namespace QORV
