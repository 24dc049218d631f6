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
    const bool bOk = LoadListedProgram("SimpleTexturing.vert", "SimpleTexturing.frag");
    QORV_CHECK_REPORTED(bOk == true);

    m_iModelViewProjectionMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ModelViewProjectionMatrix");
    m_iColorTextureLocation = glGetUniformLocation(m_glnProgramID, "tColorTexture");
    m_iModelMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ModelMatrix");
    m_iSurfaceLocation = glGetUniformLocation(m_glnProgramID, "iSurface");
    m_iCameraPositionLocation = glGetUniformLocation(m_glnProgramID, "v3CameraPosition");
    m_iEarthSphereLocation = glGetUniformLocation(m_glnProgramID, "v4EarthSphere");
    for (int i = 0; i < SwitchCount; ++i)
    {
        const char* pUniform = Switches::GetCompositeUniform(static_cast<Switch>(i));
        m_aiCompositeLocations[i] = pUniform != nullptr ? glGetUniformLocation(m_glnProgramID, pUniform) : -1;
    }
}

void SimpleTextureShader::SetUniforms(const glm::mat4& m4ViewProjectionMatrix, const glm::mat4& m4ModelMatrix,
                                      Surface eSurface, const AirView& air)
{
    const glm::mat4 m4ModelViewProjectionMatrix = m4ViewProjectionMatrix * m4ModelMatrix;
    glUniformMatrix4fv(m_iModelViewProjectionMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelViewProjectionMatrix));
    glUniformMatrix4fv(m_iModelMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelMatrix));
    glUniform1i(m_iSurfaceLocation, static_cast<GLint>(eSurface));
    glUniform3fv(m_iCameraPositionLocation, 1, glm::value_ptr(air.v3CameraPosition));
    glUniform4fv(m_iEarthSphereLocation, 1, glm::value_ptr(air.v4EarthSphere));
}

void SimpleTextureShader::Render(TexturedModel* pTexturedModel, glm::mat4 m4ViewProjectionMatrix, Surface eSurface,
                                 const AirView& air)
{
    QORV_CHECK(pTexturedModel != NULL);
    UseProgramCullingBackFaces();
    SetUniforms(m4ViewProjectionMatrix, pTexturedModel->GetModelMatrix(), eSurface, air);

    DrawMeshesWithColorTexture(pTexturedModel, m_iColorTextureLocation);

    glUseProgram(0);
}

void SimpleTextureShader::RenderImage(TexturedModel* pScreenQuad, GLuint glnImageTextureID, Surface eSurface,
                                      const SwitchStates& switches)
{
    QORV_CHECK(pScreenQuad != NULL);
    UseProgramCullingBackFaces();
    SetUniforms(glm::mat4(1.0f), pScreenQuad->GetModelMatrix(), eSurface, AirView{glm::vec3(0.0f), glm::vec4(0.0f)});
    for (int i = 0; i < SwitchCount; ++i)
        if (m_aiCompositeLocations[i] != -1)
            glUniform1i(m_aiCompositeLocations[i], switches.abOn[i] ? 1 : 0);
    DrawMeshesWithImage(pScreenQuad, glnImageTextureID, m_iColorTextureLocation);
    glUseProgram(0);
}

void SimpleTextureShader::RenderSkybox(Skybox* pSkybox, glm::mat4 m4ViewProjectionMatrix, Surface eSurface,
                                       const AirView& air)
{
    QORV_CHECK(pSkybox != NULL);
    glUseProgram(m_glnProgramID);
    SetUniforms(m4ViewProjectionMatrix, pSkybox->GetModelMatrix(), eSurface, air);

    QORV_CHECK(pSkybox->GetNumMeshes() == 6);
    // The model file lists the faces in the reverse of the face numbering.
    glActiveTexture(GL_TEXTURE0);
    for (unsigned int nFace = 0; nFace < Skybox::NumFaces; ++nFace)
    {
        glBindTexture(GL_TEXTURE_2D, pSkybox->GetFaceTextureID(nFace));
        glUniform1i(m_iColorTextureLocation, 0);
        pSkybox->RenderMesh(Skybox::NumFaces - 1 - nFace);
    }

    glUseProgram(0);
}

} // namespace QORV
