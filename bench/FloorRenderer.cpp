/*
 * Redraws the program's frame with a single shader program that is given nothing but a matrix, so
 * geometry, target sizes and pass order stay while the shading drops out. RenderFrame walks the
 * pass table and Draw sends each row to its method. The cube map and the shadow map go into
 * targets owned here; the later passes write the program's own post-processing targets. Those
 * passes form a chain: the visor draws into the framebuffer the scene pass leaves bound, bloom
 * reads the scene, flares start from a copy of the bloom image, and Present copies the last one to
 * the window.
 */
#include "FloorRenderer.h"

#include "QORV_Check.h"
#include "QORV_CheckedProgram.h"
#include "QORV_DataFile.h"
#include "QORV_DisplaySettings.h"
#include "QORV_EnvironmentCubeMap.h"
#include "QORV_ObjectManager.h"
#include "QORV_PostProcessingEffects.h"
#include "QORV_ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <iostream>
#include <string>

namespace QORV::Bench
{

namespace
{

// The benchmark's shaders lie beside the program's in its data folder (bench/shader/),
// found and checked as the program finds and checks its own; a missing one is named.
std::string ReadSource(const char* pFileName)
{
    DataFile file(pFileName, DataFile::Shader);
    std::string source;
    // A file that reads well but holds nothing counts as a failure too; GetProblem is then empty,
    // hence the separate wording in the message.
    const bool bOk = file.ReadAll(source) && !source.empty();
    if (!bOk)
        std::cerr << "Cannot read shader file " << pFileName << ": "
                  << (file.GetProblem().empty() ? "it is empty" : file.GetProblem()) << std::endl;
    // The message is printed first, so the file's name is known before the check fails.
    QORV_CHECK(bOk == true);
    return source;
}

} // namespace

FloorRenderer::FloorRenderer()
{
    // Read in order, so that a missing pair is named by its first file.
    const std::string vertexSource = ReadSource("bench/shader/Floor.vert");
    const std::string fragmentSource = ReadSource("bench/shader/Floor.frag");
    m_glnProgramID = CheckedProgram::Build(vertexSource.c_str(), fragmentSource.c_str());
    // Looked up once, because each draw below sets its matrix through this same location.
    m_iMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ModelViewProjectionMatrix");

    // A cube map and a shadow map made as the program's passes make theirs.
    m_CubeTarget = EnvironmentCubeMap::CreateTarget();
    m_ShadowTarget = ShadowMap::CreateTarget();
}

void FloorRenderer::RenderFrame(const Camera& camera, FramePassObserver* pObserver, bool bLensFlaresDrawn)
{
    // Must come before the walk: the cube faces and the scene both draw the skybox through its
    // model matrix.
    ObjectManager::GetInstance()->GetSkybox()->SetPosition(camera.GetPosition());
    const glm::mat4 m4ViewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();
    WalkFramePasses(pObserver, [this, &m4ViewProjection, bLensFlaresDrawn](const FramePass& pass) {
        Draw(pass.eFloor, m4ViewProjection, bLensFlaresDrawn);
    });
}

// The cube faces and the shadow casters use viewpoints of their own; the camera's matrix serves
// the scene and the visor. The flare flag has to reach both of the last two cases, since it
// decides which target is filled and which one is shown.
void FloorRenderer::Draw(FloorDraw eDraw, glm::mat4 m4ViewProjection, bool bLensFlares)
{
    ObjectManager* pObjects = ObjectManager::GetInstance();
    switch (eDraw)
    {
    case FloorDraw::CubeFaces:
        RenderCubeMap(pObjects->GetAstronaut()->GetReflectionCenter());
        break;
    case FloorDraw::ShadowCasters:
        RenderShadowMap(ShadowMap::GetInstance()->GetViewProjectionMatrix());
        break;
    case FloorDraw::SceneModels:
        RenderScene(m4ViewProjection);
        break;
    case FloorDraw::MirroredMeshes:
        RenderVisor(m4ViewProjection);
        break;
    case FloorDraw::BloomChain:
        RenderBloom();
        break;
    case FloorDraw::FlareSprites:
        if (bLensFlares)
            RenderLensFlares();
        break;
    case FloorDraw::FinishedImage:
        Present(bLensFlares);
        break;
    }
}

// Draws into whatever framebuffer and viewport the caller has set, which lets the scene pass and
// the six cube faces share it. Back-face culling is still on when it returns.
void FloorRenderer::DrawSceneModels(glm::mat4 m4ViewProjection)
{
    ObjectManager* pObjects = ObjectManager::GetInstance();
    glUseProgram(m_glnProgramID);
    glActiveTexture(GL_TEXTURE0);
    // DrawQuad leaves its source texture on this unit, so it is taken off before the models are
    // drawn.
    glBindTexture(GL_TEXTURE_2D, 0);

    // The skybox is seen from inside, where culling could remove the very faces that should show.
    glDisable(GL_CULL_FACE);
    Skybox* pSkybox = pObjects->GetSkybox();
    glm::mat4 m4Matrix = m4ViewProjection * pSkybox->GetModelMatrix();
    glUniformMatrix4fv(m_iMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4Matrix));
    pSkybox->Render();
    // Throws away the skybox's depth but keeps its colour, so the models cover it however near its
    // geometry lies. This works only with the skybox drawn first.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    for (int iModel = 0; iModel < ObjectManager::LitModelCount; ++iModel)
    {
        IModel* pModel = pObjects->GetLitModel(iModel);
        m4Matrix = m4ViewProjection * pModel->GetModelMatrix();
        glUniformMatrix4fv(m_iMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4Matrix));
        pModel->Render();
    }
    glUseProgram(0);
}

// Fills the bound target when the placement is the identity; a scaling matrix shrinks the quad
// around the centre. Framebuffer, viewport, blending and depth test are the caller's to set.
void FloorRenderer::DrawQuad(GLuint glnSourceTextureID, glm::mat4 m4Placement)
{
    glUseProgram(m_glnProgramID);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glnSourceTextureID);
    glUniformMatrix4fv(m_iMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4Placement));
    PostProcessingEffects::GetInstance()->GetScreenQuad()->Render();
    glUseProgram(0);
}

void FloorRenderer::RenderCubeMap(glm::vec3 v3Center)
{
    const glm::mat4 m4Projection = EnvironmentCubeMap::FaceProjectionMatrix();
    glViewport(0, 0, EnvironmentCubeMap::FaceSize, EnvironmentCubeMap::FaceSize);
    glBindFramebuffer(GL_FRAMEBUFFER, m_CubeTarget.glnFramebufferID);
    for (int i = 0; i < 6; ++i)
    {
        // The six face constants are consecutive in OpenGL, so i = 0 is +X, 1 is -X, and 5 is -Z.
        // Only the colour attachment changes from face to face.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + i,
                               m_CubeTarget.glnTextureID, 0);
        // Depth is cleared here as well as after the skybox: depth left by the previous face could
        // otherwise hide parts of the skybox.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const glm::mat4 m4View = EnvironmentCubeMap::FaceViewMatrix(v3Center, i);
        DrawSceneModels(m4Projection * m4View);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
}

void FloorRenderer::RenderShadowMap(glm::mat4 m4LightViewProjection)
{
    ObjectManager* pObjects = ObjectManager::GetInstance();
    glViewport(0, 0, ShadowMap::Size, ShadowMap::Size);
    glEnable(GL_CULL_FACE);
    // Back faces alone reach the depth map. DrawSceneModels sets back-face culling again before
    // the camera's view is drawn.
    glCullFace(GL_FRONT);
    glBindFramebuffer(GL_FRAMEBUFFER, m_ShadowTarget.glnFramebufferID);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Only depth is wanted here. The mask also applies to glClear, so unless it is lifted below,
    // later passes could neither clear nor draw colour.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(m_glnProgramID);
    for (int iModel = 0; iModel < ObjectManager::LitModelCount; ++iModel)
    {
        // The same index reads kModels and GetLitModel, so the two must list the models in the
        // same order.
        if (!SceneModels::kModels[iModel].bCastsShadow)
            continue;
        IModel* pModel = pObjects->GetLitModel(iModel);
        const glm::mat4 m4Matrix = m4LightViewProjection * pModel->GetModelMatrix();
        glUniformMatrix4fv(m_iMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4Matrix));
        pModel->Render();
    }
    glUseProgram(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
}

// The scene framebuffer stays bound on return, because RenderVisor goes on drawing into it.
void FloorRenderer::RenderScene(glm::mat4 m4ViewProjection)
{
    const PostProcessingTargets& targets = PostProcessingEffects::GetInstance()->GetTargets();
    glBindFramebuffer(GL_FRAMEBUFFER, targets.scene.glnFramebufferID);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSceneModels(m4ViewProjection);
}

// Binds no framebuffer and sets no viewport or culling of its own: it relies on RenderScene having
// run just before, and unbinds the scene target when done.
void FloorRenderer::RenderVisor(glm::mat4 m4ViewProjection)
{
    // The mirroring meshes are drawn a second time, as the visor pass does.
    TexturedModel* pAstronaut = ObjectManager::GetInstance()->GetAstronaut();
    const glm::mat4 m4Matrix = m4ViewProjection * pAstronaut->GetModelMatrix();
    glUseProgram(m_glnProgramID);
    glUniformMatrix4fv(m_iMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4Matrix));
    for (unsigned int nMesh = 0; nMesh < pAstronaut->GetNumMeshes(); ++nMesh)
        if (pAstronaut->IsEnvironmentMapped(nMesh))
            pAstronaut->RenderMesh(nMesh);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FloorRenderer::RenderBloom()
{
    // Downsample, bright pass and the two blur passes at quarter size, then the blend,
    // into the program's own targets (which keep nothing from one frame to the next);
    // like the program's chain, whole-target quads without clears or the depth test.
    const PostProcessingTargets& targets = PostProcessingEffects::GetInstance()->GetTargets();
    const glm::mat4 m4Identity(1.0f);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, DisplaySettings::QuarterWidth, DisplaySettings::QuarterHeight);
    GLuint glnSourceID = targets.scene.glnTextureID;
    // Each target becomes the source of the next draw: scene into downsample, downsample into
    // brightPass, then blur1, then blur2. No draw samples the texture it is writing.
    for (const RenderTarget* pTarget : {&targets.downsample, &targets.brightPass, &targets.blur1, &targets.blur2})
    {
        glBindFramebuffer(GL_FRAMEBUFFER, pTarget->glnFramebufferID);
        DrawQuad(glnSourceID, m4Identity);
        glnSourceID = pTarget->glnTextureID;
    }
    // The source is now blur2's texture, stretched back to full size.
    glBindFramebuffer(GL_FRAMEBUFFER, targets.bloom.glnFramebufferID);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    DrawQuad(glnSourceID, m4Identity);
    // The model passes don't enable the depth test themselves, so the next frame depends on this.
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FloorRenderer::RenderLensFlares()
{
    const PostProcessingTargets& targets = PostProcessingEffects::GetInstance()->GetTargets();
    // The sprites blend over the finished bloom image, so it is copied in first, replacing what an
    // earlier frame left there. The sprites then sample the bloom texture, not the target they
    // draw into.
    PostProcessingEffects::CopyImage(targets.bloom.glnFramebufferID, targets.lensFlare.glnFramebufferID, 0, 0,
                                     DisplaySettings::Width, DisplaySettings::Height, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, targets.lensFlare.glnFramebufferID);
    glViewport(0, 0, DisplaySettings::Width, DisplaySettings::Height);
    glEnable(GL_BLEND);
    // Screen blending, source + destination * (1 - source): 0.5 over 0.5 gives 0.75, and values
    // between 0 and 1 never add up past 1.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    glDisable(GL_DEPTH_TEST);
    // Sprites as large as the flare program makes them, narrowed by the aspect.
    for (int iSprite = 0; iSprite < PostProcessingEffects::GetLensFlareSpriteCount(); ++iSprite)
    {
        // The scale alone places a sprite, so they all sit at the centre of the image. At 16:9, a
        // half size of 0.32 becomes 0.18 across and stays 0.32 upwards, which looks square on
        // screen.
        const float fHalfSize = PostProcessingEffects::GetLensFlareSpriteHalfSize(iSprite);
        DrawQuad(
            targets.bloom.glnTextureID,
            glm::scale(glm::mat4(1.0f), glm::vec3(fHalfSize * DisplaySettings::InverseAspectRatio, fHalfSize, 1.0f)));
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Framebuffer 0 is the window. The flag must match the one given to the flare pass: without that
// pass the lensFlare target still holds an older image.
void FloorRenderer::Present(bool bLensFlaresDrawn)
{
    const PostProcessingTargets& targets = PostProcessingEffects::GetInstance()->GetTargets();
    PostProcessingEffects::CopyImage(bLensFlaresDrawn ? targets.lensFlare.glnFramebufferID
                                                      : targets.bloom.glnFramebufferID,
                                     0, 0, 0, DisplaySettings::Width, DisplaySettings::Height, GL_NEAREST);
}

} // namespace QORV::Bench
