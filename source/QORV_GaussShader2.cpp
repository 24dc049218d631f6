#include "QORV_GaussShader2.h"

#include "QORV_Check.h"
#include "QORV_DisplaySettings.h"
#include "QORV_TexturedModel.h"

#include <cstddef>

namespace QORV
{

GaussShader2* GaussShader2::GetInstance()
{
    static GaussShader2* s_pInstance = new GaussShader2();
    return s_pInstance;
}

GaussShader2::GaussShader2()
{
    bool bOk = LoadProgram("shader/GaussPass.vert", "shader/GaussPass2.frag");
    QORV_CHECK(bOk == true);

    m_iColorTextureLocation = glGetUniformLocation(m_glnProgramID, "tColorTexture");
    m_iPixelOffsetLocation = glGetUniformLocation(m_glnProgramID, "fPixelOffset");
}

void GaussShader2::Render(TexturedModel* pTexturedModel)
{
    QORV_CHECK(pTexturedModel != NULL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(m_glnProgramID);

    glUniform1f(m_iPixelOffsetLocation, DisplaySettings::BlurOffsetY);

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
