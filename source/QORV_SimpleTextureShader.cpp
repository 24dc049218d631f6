/*
 * Draws textured geometry without lighting, through one program per surface. The constructor
 * builds the programs and looks up their uniform locations once, so a GL context must be current
 * when the instance is first asked for. Each draw then picks its program by the Surface value,
 * puts it in use, uploads matrices and air through SetUniforms, draws the meshes with their
 * textures and ends with no program in use.
 */
#include "QORV_SimpleTextureShader.h"

#include "QORV_Check.h"
#include "QORV_Skybox.h"
#include "QORV_Switches.h"
#include "QORV_TexturedModel.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace QORV
{

SimpleTextureShader* SimpleTextureShader::GetInstance()
{
    static SimpleTextureShader* s_pInstance = new SimpleTextureShader();
    return s_pInstance;
}

SimpleTextureShader::SimpleTextureShader()
{
    // In the order of Surface; the plain copy is the file as it is.
    const bool bOk = LoadListedCases(
        "SimpleTexturing.vert", "SimpleTexturing.frag",
        {"", "#define SKY_WITH_AIR\n", "#define SHRINKABLE\n", "#define GROUND_WITH_AIR\n", "#define COMPOSITE\n"});
    QORV_CHECK_REPORTED(bOk == true);
    // A define's place in the list is its Surface value: index 1, SKY_WITH_AIR, serves SkyWithAir.
    // A new surface therefore needs its define and its enumerator at the same place, and a larger
    // kSurfaceCount.
    QORV_CHECK(m_vglnCaseProgramIDs.size() == kSurfaceCount);

    for (int i = 0; i < kSurfaceCount; ++i)
    {
        const GLuint glnProgramID = m_vglnCaseProgramIDs[i];
        // The values fill SurfaceProgram by position, and five of them are plain GLints, so a
        // reordered field would compile and upload to the wrong uniform.
        m_aSurfacePrograms[i] = {glnProgramID,
                                 glGetUniformLocation(glnProgramID, "m4ModelViewProjectionMatrix"),
                                 glGetUniformLocation(glnProgramID, "tColorTexture"),
                                 glGetUniformLocation(glnProgramID, "m4ModelMatrix"),
                                 glGetUniformLocation(glnProgramID, "v3CameraPosition"),
                                 glGetUniformLocation(glnProgramID, "v4EarthSphere")};
    }
    const GLuint glnCompositeID = m_aSurfacePrograms[static_cast<int>(Surface::Composite)].glnProgramID;
    for (int i = 0; i < SwitchCount; ++i)
    {
        // Both a null name and a uniform the linked program does not use end as -1, and
        // RenderImage skips either.
        const char* pUniform = Switches::GetCompositeUniform(static_cast<Switch>(i));
        m_aiCompositeLocations[i] = pUniform != nullptr ? glGetUniformLocation(glnCompositeID, pUniform) : -1;
    }
}

void SimpleTextureShader::SetUniforms(const SurfaceProgram& program, const glm::mat4& m4ViewProjectionMatrix,
                                      const glm::mat4& m4ModelMatrix, const AirView& air)
{
    const glm::mat4 m4ModelViewProjectionMatrix = m4ViewProjectionMatrix * m4ModelMatrix;
    glUniformMatrix4fv(program.iModelViewProjectionMatrixLocation, 1, GL_FALSE,
                       glm::value_ptr(m4ModelViewProjectionMatrix));
    // A surface without this uniform has location -1, which GL ignores without an error, so the
    // same uploads serve all the surfaces.
    glUniformMatrix4fv(program.iModelMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelMatrix));
    glUniform3fv(program.iCameraPositionLocation, 1, glm::value_ptr(air.v3CameraPosition));
    glUniform4fv(program.iEarthSphereLocation, 1, glm::value_ptr(air.v4EarthSphere));
}

void SimpleTextureShader::Render(TexturedModel* pTexturedModel, glm::mat4 m4ViewProjectionMatrix, Surface eSurface,
                                 const AirView& air)
{
    QORV_CHECK(pTexturedModel != NULL);
    const SurfaceProgram& program = m_aSurfacePrograms[static_cast<int>(eSurface)];
    UseProgramCullingBackFaces(program.glnProgramID);
    SetUniforms(program, m4ViewProjectionMatrix, pTexturedModel->GetModelMatrix(), air);

    DrawMeshesWithColorTexture(pTexturedModel, program.iColorTextureLocation);

    glUseProgram(0);
}

void SimpleTextureShader::RenderImage(TexturedModel* pScreenQuad, GLuint glnImageTextureID, Surface eSurface,
                                      const SwitchStates& switches)
{
    QORV_CHECK(pScreenQuad != NULL);
    const SurfaceProgram& program = m_aSurfacePrograms[static_cast<int>(eSurface)];
    UseProgramCullingBackFaces(program.glnProgramID);
    // With an identity view-projection, the quad's model matrix alone carries it to clip space;
    // the zero air is a filler.
    SetUniforms(program, glm::mat4(1.0f), pScreenQuad->GetModelMatrix(), AirView{glm::vec3(0.0f), glm::vec4(0.0f)});
    // These locations belong to the composite's program, so they may be set only while that one is
    // in use.
    if (eSurface == Surface::Composite)
        for (int i = 0; i < SwitchCount; ++i)
            if (m_aiCompositeLocations[i] != -1)
                glUniform1i(m_aiCompositeLocations[i], switches.abOn[i] ? 1 : 0);
    DrawMeshesWithImage(pScreenQuad, glnImageTextureID, program.iColorTextureLocation);
    glUseProgram(0);
}

void SimpleTextureShader::RenderSkybox(Skybox* pSkybox, glm::mat4 m4ViewProjectionMatrix, Surface eSurface,
                                       const AirView& air)
{
    QORV_CHECK(pSkybox != NULL);
    const SurfaceProgram& program = m_aSurfacePrograms[static_cast<int>(eSurface)];
    // Not the culling helper that the other draws use, so the caller's culling state stays.
    glUseProgram(program.glnProgramID);
    SetUniforms(program, m4ViewProjectionMatrix, pSkybox->GetModelMatrix(), air);

    QORV_CHECK(pSkybox->GetNumMeshes() == 6);
    // The model file lists the faces in the reverse of the face numbering.
    glActiveTexture(GL_TEXTURE0);
    for (unsigned int nFace = 0; nFace < Skybox::NumFaces; ++nFace)
    {
        glBindTexture(GL_TEXTURE_2D, pSkybox->GetFaceTextureID(nFace));
        glUniform1i(program.iColorTextureLocation, 0);
        // Face 0 (front) takes mesh 6 - 1 - 0 = 5, and face 5 (bottom) takes mesh 0.
        pSkybox->RenderMesh(Skybox::NumFaces - 1 - nFace);
    }

    glUseProgram(0);
}

} // namespace QORV
