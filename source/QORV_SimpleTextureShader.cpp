#include "QORV_SimpleTextureShader.h"

#include "QORV_Check.h"
#include "QORV_Skybox.h"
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
    QORV_CHECK(bOk == true);

    m_iModelViewProjectionMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ModelViewProjectionMatrix");
    m_iColorTextureLocation = glGetUniformLocation(m_glnProgramID, "tColorTexture");
}

void SimpleTextureShader::Render(TexturedModel* pTexturedModel, glm::mat4 m4ViewProjectionMatrix)
{
    QORV_CHECK(pTexturedModel != NULL);
    UseProgramCullingBackFaces();

    const glm::mat4 m4ModelViewProjectionMatrix = m4ViewProjectionMatrix * pTexturedModel->GetModelMatrix();
    glUniformMatrix4fv(m_iModelViewProjectionMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelViewProjectionMatrix));

    DrawMeshesWithColorTexture(pTexturedModel, m_iColorTextureLocation);

    glUseProgram(0);
}

void SimpleTextureShader::RenderSkybox(Skybox* pSkybox, glm::mat4 m4ViewProjectionMatrix)
{
    QORV_CHECK(pSkybox != NULL);
    glUseProgram(m_glnProgramID);

    const glm::mat4 m4ModelViewProjectionMatrix = m4ViewProjectionMatrix * pSkybox->GetModelMatrix();
    glUniformMatrix4fv(m_iModelViewProjectionMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelViewProjectionMatrix));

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
    // Whatever is drawn next lies in front of the sky, however near the box is.
    glClear(GL_DEPTH_BUFFER_BIT);
}

} // namespace QORV
