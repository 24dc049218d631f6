/*
 * Draws one sprite per Render call with a program that the single instance loads once. The
 * constructor looks up the uniform locations; Render then fills them all on each call, puts the
 * depth and sprite textures on two units and draws the quad's meshes. Both steps need a current
 * OpenGL context.
 */
#include "QORV_LensFlareShader.h"

#include "QORV_Check.h"
#include "QORV_DisplaySettings.h"
#include "QORV_TexturedModel.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace QORV
{

// The first call compiles and links the program, so it must come after the context and the GL
// entry points are ready. The instance is not deleted.
LensFlareShader* LensFlareShader::GetInstance()
{
    static LensFlareShader* s_pInstance = new LensFlareShader();
    return s_pInstance;
}

LensFlareShader::LensFlareShader()
{
    const bool bOk = LoadListedProgram("LensFlare.vert", "LensFlare.frag");
    QORV_CHECK_REPORTED(bOk == true);

    // A name that the linked program does not use gives -1, and OpenGL silently ignores values set
    // at -1.
    m_iLensFlareTextureLocation = glGetUniformLocation(m_glnProgramID, "tLensFlareTexture");
    m_iDepthTextureLocation = glGetUniformLocation(m_glnProgramID, "tDepthTexture");
    m_iSunPositionLocation = glGetUniformLocation(m_glnProgramID, "v4SunPosition");
    m_iAspectLocation = glGetUniformLocation(m_glnProgramID, "v2Aspect");
    m_iLensFlarePositionLocation = glGetUniformLocation(m_glnProgramID, "v2LensFlarePosition");
    m_iLensFlareScaleLocation = glGetUniformLocation(m_glnProgramID, "fLensFlareScale");
    m_iLensFlareColorLocation = glGetUniformLocation(m_glnProgramID, "v4LensFlareColor");
}

void LensFlareShader::Render(TexturedModel* pTexturedModel, glm::vec4 v4SunPosition, glm::vec2 v2LensFlarePosition,
                             float fLensFlareScale, glm::vec4 v4LensFlareColor, GLuint glnLensFlareTextureID,
                             GLuint glnDepthTextureID)
{
    QORV_CHECK(pTexturedModel != NULL);
    UseProgramCullingBackFaces();

    glUniform4fv(m_iSunPositionLocation, 1, glm::value_ptr(v4SunPosition));
    glUniform4fv(m_iLensFlareColorLocation, 1, glm::value_ptr(v4LensFlareColor));
    // The screen's shape, so that the program can keep its sprites' proportions.
    glUniform2f(m_iAspectLocation, 1.0f, DisplaySettings::InverseAspectRatio);
    glUniform2fv(m_iLensFlarePositionLocation, 1, glm::value_ptr(v2LensFlarePosition));
    glUniform1f(m_iLensFlareScaleLocation, fLensFlareScale);

    // A sampler uniform takes the number of a texture unit, not a texture's ID: depth is read from
    // unit 0, the sprite from unit 1.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glnDepthTextureID);
    glUniform1i(m_iDepthTextureLocation, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glnLensFlareTextureID);
    glUniform1i(m_iLensFlareTextureLocation, 1);

    // The quad's own texture tables play no part here.
    for (unsigned int nMeshID = 0; nMeshID < pTexturedModel->GetNumMeshes(); ++nMeshID)
        pTexturedModel->RenderMesh(nMeshID);

    glUseProgram(0);
}

} // namespace QORV
