/*
 * Draws one blur pass over an image, with a tap step fixed at construction.
 */
#include "QORV_GaussShader.h"

#include "QORV_Check.h"
#include "QORV_TexturedModel.h"

#include <cstddef>

namespace QORV
{

GaussShader::GaussShader(float fPixelOffset)
    : m_fPixelOffset(fPixelOffset),
      m_iColorTextureLocation(-1),
      m_iPixelOffsetLocation(-1)
{
}

void GaussShader::FindUniforms()
{
    // Locations belong to a linked program, so m_glnProgramID must be set first; until then both
    // stay -1, which glUniform calls ignore.
    m_iColorTextureLocation = glGetUniformLocation(m_glnProgramID, "tColorTexture");
    m_iPixelOffsetLocation = glGetUniformLocation(m_glnProgramID, "fPixelOffset");
}

void GaussShader::Render(TexturedModel* pScreenQuad, GLuint glnImageTextureID)
{
    QORV_CHECK(pScreenQuad != NULL);
    UseProgramCullingBackFaces();
    glUniform1f(m_iPixelOffsetLocation, m_fPixelOffset);
    DrawMeshesWithImage(pScreenQuad, glnImageTextureID, m_iColorTextureLocation);
    glUseProgram(0);
}

} // namespace QORV
