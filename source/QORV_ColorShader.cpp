/*
 * One shared instance looks up its two uniform locations once; each Render then binds the program,
 * sends the model's matrix and colour, and lets the model draw itself. A GL context must be
 * current before the first GetInstance.
 */
#include "QORV_ColorShader.h"

#include "QORV_Check.h"
#include "QORV_IModel.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace QORV
{

ColorShader* ColorShader::GetInstance()
{
    static ColorShader* s_pInstance = new ColorShader();
    return s_pInstance;
}

ColorShader::ColorShader()
{
    const bool bOk = LoadListedProgram("SimpleColoring.vert", "SimpleColoring.frag");
    QORV_CHECK_REPORTED(bOk == true);

    m_iModelViewProjectionMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ModelViewProjectionMatrix");
    m_iColorLocation = glGetUniformLocation(m_glnProgramID, "v3Color");
}

void ColorShader::Render(IModel* pModel, glm::mat4 m4ViewProjectionMatrix)
{
    QORV_CHECK(pModel != NULL);
    // glUniform calls act on the program in use, so it is bound first.
    glUseProgram(m_glnProgramID);

    // The rightmost matrix acts first.
    const glm::mat4 m4ModelViewProjectionMatrix = m4ViewProjectionMatrix * pModel->GetModelMatrix();
    const glm::vec3 v3Color = pModel->GetColor();
    glUniformMatrix4fv(m_iModelViewProjectionMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelViewProjectionMatrix));
    glUniform3fv(m_iColorLocation, 1, glm::value_ptr(v3Color));

    pModel->Render();

    glUseProgram(0);
}

} // namespace QORV
