#include "QORV_BrightPassShader.h"

#include "QORV_Check.h"
#include "QORV_TexturedModel.h"

#include <cstddef>

namespace QORV
{

BrightPassShader* BrightPassShader::GetInstance()
{
    static BrightPassShader* s_pInstance = new BrightPassShader();
    return s_pInstance;
}

BrightPassShader::BrightPassShader()
{
    bool bOk = LoadProgram("shader/BrightPass.vert", "shader/BrightPass.frag");
    QORV_CHECK(bOk == true);

    m_iColorTextureLocation = glGetUniformLocation(m_glnProgramID, "tColorTexture");
}

void BrightPassShader::Render(TexturedModel* pTexturedModel)
{
    QORV_CHECK(pTexturedModel != NULL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(m_glnProgramID);

    for (unsigned int nMeshID = 0; nMeshID < pTexturedModel->GetNumMeshes(); ++nMeshID)
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pTexturedModel->GetMeshTextureID(nMeshID, Color));
        glUniform1i(m_iColorTextureLocation, 0);
        pTexturedModel->RenderMesh(nMeshID);
    }

    glUseProgram(0);
}

} // namespace QORV
