/*
 * Draws a quad textured with two images through one shared GL program. The program is loaded when
 * GetInstance is first called, so a GL context must be current by then.
 */
#include "QORV_BlendingShader.h"

#include "QORV_Check.h"
#include "QORV_TexturedModel.h"

#include <cstddef>

namespace QORV
{

BlendingShader* BlendingShader::GetInstance()
{
    static BlendingShader* s_pInstance = new BlendingShader();
    return s_pInstance;
}

BlendingShader::BlendingShader()
{
    const bool bOk = LoadListedProgram("Blending.vert", "Blending.frag");
    // A failed load ends the program here, so the locations are looked up only after a successful
    // one.
    QORV_CHECK_REPORTED(bOk == true);

    m_iColorTexture1Location = glGetUniformLocation(m_glnProgramID, "tColorTexture1");
    m_iColorTexture2Location = glGetUniformLocation(m_glnProgramID, "tColorTexture2");
}

void BlendingShader::Render(TexturedModel* pScreenQuad, GLuint glnSceneTextureID, GLuint glnGlowTextureID)
{
    QORV_CHECK(pScreenQuad != NULL);
    UseProgramCullingBackFaces();

    for (unsigned int nMeshID = 0; nMeshID < pScreenQuad->GetNumMeshes(); ++nMeshID)
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, glnSceneTextureID);
        // A sampler uniform takes the texture unit's index, here 0 for GL_TEXTURE0, not the
        // texture's name.
        glUniform1i(m_iColorTexture1Location, 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, glnGlowTextureID);
        glUniform1i(m_iColorTexture2Location, 1);
        pScreenQuad->RenderMesh(nMeshID);
    }

    glUseProgram(0);
}

} // namespace QORV
