/*
 * Draws a model's mirroring meshes with one of two programs built from the same pair of shader
 * files. The constructor loads both and keeps their uniform locations; Render then picks one,
 * fills its uniforms and draws the flagged meshes. Both steps call OpenGL, so a context must be
 * current from the first GetInstance call on.
 */
#include "QORV_EnvironmentMappingShader.h"

#include "QORV_Check.h"
#include "QORV_IModel.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace QORV
{

EnvironmentMappingShader* EnvironmentMappingShader::GetInstance()
{
    // Made on the first call; nothing here deletes it, so no clean-up runs after the context is
    // gone.
    static EnvironmentMappingShader* s_pInstance = new EnvironmentMappingShader();
    return s_pInstance;
}

EnvironmentMappingShader::EnvironmentMappingShader()
{
    // The order of this list must match the indices Render picks: the mirror first (0), then the
    // dark glass (1), built with ENVIRONMENT_MAP_OFF defined.
    const bool bOk = LoadListedCases("EnvironmentMapping.vert", "EnvironmentMapping.frag",
                                     {"", "#define ENVIRONMENT_MAP_OFF\n"});
    QORV_CHECK_REPORTED(bOk == true);
    QORV_CHECK(m_vglnCaseProgramIDs.size() == kGlassCount);

    for (int i = 0; i < kGlassCount; ++i)
    {
        const GLuint glnProgramID = m_vglnCaseProgramIDs[i];
        // Filled by position, so the values must keep the order of GlassProgram's fields; two
        // swapped locations would still compile. A uniform missing from a program gives -1, which
        // glUniform calls ignore, so Render can set the same list for both.
        m_aGlassPrograms[i] = {glnProgramID,
                               glGetUniformLocation(glnProgramID, "m4ModelViewProjectionMatrix"),
                               glGetUniformLocation(glnProgramID, "m4ModelViewMatrix"),
                               glGetUniformLocation(glnProgramID, "m4ModelMatrix"),
                               glGetUniformLocation(glnProgramID, "m3NormalMatrix"),
                               glGetUniformLocation(glnProgramID, "v3LightPosition"),
                               glGetUniformLocation(glnProgramID, "v3TransformedLightPosition"),
                               glGetUniformLocation(glnProgramID, "v3CameraPosition"),
                               glGetUniformLocation(glnProgramID, "v3TransformedCameraPosition"),
                               glGetUniformLocation(glnProgramID, "tCubeMap")};
    }
}

void EnvironmentMappingShader::Render(IModel* pModel, GLuint glnCubeMapTextureID, glm::vec3 v3LightPosition,
                                      glm::vec3 v3CameraPosition, glm::mat4 m4ViewProjectionMatrix,
                                      glm::mat4 m4ViewMatrix)
{
    QORV_CHECK(pModel != NULL);
    // Texture name 7 picks program 0, name 0 picks program 1.
    const GlassProgram& program = m_aGlassPrograms[glnCubeMapTextureID != 0 ? 0 : 1];
    glUseProgram(program.glnProgramID);

    const glm::mat4 m4ModelMatrix = pModel->GetModelMatrix();
    const glm::mat4 m4ModelViewProjectionMatrix = m4ViewProjectionMatrix * m4ModelMatrix;
    const glm::mat4 m4ModelViewMatrix = m4ViewMatrix * m4ModelMatrix;
    // The cube map is indexed by world directions, so normals follow the model matrix alone.
    const glm::mat3 m3NormalMatrix = glm::transpose(glm::inverse(glm::mat3(m4ModelMatrix)));
    // View-space points: w = 1 going in, dropped without division coming out.
    const glm::vec3 v3TransformedLightPosition = glm::vec3(m4ViewMatrix * glm::vec4(v3LightPosition, 1.0f));
    // For the eye that m4ViewMatrix was built from, this comes out at about the origin.
    const glm::vec3 v3TransformedCameraPosition = glm::vec3(m4ViewMatrix * glm::vec4(v3CameraPosition, 1.0f));

    glUniformMatrix4fv(program.iModelViewProjectionMatrixLocation, 1, GL_FALSE,
                       glm::value_ptr(m4ModelViewProjectionMatrix));
    glUniformMatrix4fv(program.iModelViewMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelViewMatrix));
    glUniformMatrix4fv(program.iModelMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelMatrix));
    glUniformMatrix3fv(program.iNormalMatrixLocation, 1, GL_FALSE, glm::value_ptr(m3NormalMatrix));
    glUniform3fv(program.iLightPositionLocation, 1, glm::value_ptr(v3LightPosition));
    glUniform3fv(program.iTransformedLightPositionLocation, 1, glm::value_ptr(v3TransformedLightPosition));
    glUniform3fv(program.iCameraPositionLocation, 1, glm::value_ptr(v3CameraPosition));
    glUniform3fv(program.iTransformedCameraPositionLocation, 1, glm::value_ptr(v3TransformedCameraPosition));

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, glnCubeMapTextureID);
    // The sampler takes the texture unit's index, not the texture's name: 0 matches GL_TEXTURE0
    // above.
    glUniform1i(program.iCubeMapLocation, 0);

    for (unsigned int nMeshID = 0; nMeshID < pModel->GetNumMeshes(); ++nMeshID)
    {
        // One model can mix mirroring and other meshes, so the flag is asked for each mesh.
        if (pModel->IsEnvironmentMapped(nMeshID))
            pModel->RenderMesh(nMeshID);
    }

    glUseProgram(0);
}

} // namespace QORV
