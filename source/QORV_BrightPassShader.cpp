/*
 * Draws a quad with one image through a shared GL program, which the first GetInstance call loads;
 * a GL context must be current by then.
 */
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
    const bool bOk = LoadListedProgram("BrightPass.vert", "BrightPass.frag");
    // Ends the program if the load failed, before the location is asked for.
    QORV_CHECK_REPORTED(bOk == true);

    m_iColorTextureLocation = glGetUniformLocation(m_glnProgramID, "tColorTexture");
}

void BrightPassShader::Render(TexturedModel* pScreenQuad, GLuint glnImageTextureID)
{
    QORV_CHECK(pScreenQuad != NULL);
    UseProgramCullingBackFaces();

    DrawMeshesWithImage(pScreenQuad, glnImageTextureID, m_iColorTextureLocation);

    glUseProgram(0);
}

} // namespace QORV
