/*
 * Draws the environment-mapped meshes of one model with a single shader program. The first
 * GetInstance call builds the program and looks up its uniform locations, which every later Render
 * reuses. Render derives its matrices from the model and the view it is given, uploads them, binds
 * the cube map and then walks the meshes. It changes OpenGL state as it goes, so it needs the
 * context the program was created in.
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
    // Constructed on the first call and kept from then on. The constructor makes OpenGL calls, so
    // that first call must come after the context is current and GLEW is initialised.
    static EnvironmentMappingShader* s_pInstance = new EnvironmentMappingShader();
    return s_pInstance;
}

EnvironmentMappingShader::EnvironmentMappingShader()
{
    const bool bOk = LoadListedProgram("EnvironmentMapping.vert", "EnvironmentMapping.frag");
    QORV_CHECK_REPORTED(bOk == true);

    // Locations belong to one linked program, so they are looked up after loading and would have
    // to be fetched again after a relink. A name that is not an active uniform gives -1, which the
    // glUniform calls ignore silently.
    m_iModelViewProjectionMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ModelViewProjectionMatrix");
    m_iModelViewMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ModelViewMatrix");
    m_iModelMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ModelMatrix");
    m_iNormalMatrixLocation = glGetUniformLocation(m_glnProgramID, "m3NormalMatrix");
    m_iLightPositionLocation = glGetUniformLocation(m_glnProgramID, "v3LightPosition");
    m_iTransformedLightPositionLocation = glGetUniformLocation(m_glnProgramID, "v3TransformedLightPosition");
    m_iCameraPositionLocation = glGetUniformLocation(m_glnProgramID, "v3CameraPosition");
    m_iTransformedCameraPositionLocation = glGetUniformLocation(m_glnProgramID, "v3TransformedCameraPosition");
    m_iCubeMapLocation = glGetUniformLocation(m_glnProgramID, "tCubeMap");
    m_iEnvironmentMapOffLocation = glGetUniformLocation(m_glnProgramID, "bEnvironmentMapOff");
}

void EnvironmentMappingShader::Render(IModel* pModel, GLuint glnCubeMapTextureID, glm::vec3 v3LightPosition,
                                      glm::vec3 v3CameraPosition, glm::mat4 m4ViewProjectionMatrix,
                                      glm::mat4 m4ViewMatrix)
{
    QORV_CHECK(pModel != NULL);
    glUseProgram(m_glnProgramID);

    const glm::mat4 m4ModelMatrix = pModel->GetModelMatrix();
    // With column vectors the rightmost matrix applies first: model to world, then world to clip
    // space.
    const glm::mat4 m4ModelViewProjectionMatrix = m4ViewProjectionMatrix * m4ModelMatrix;
    const glm::mat4 m4ModelViewMatrix = m4ViewMatrix * m4ModelMatrix;
    // The cube map is indexed by world directions, so normals follow the model matrix alone.
    const glm::mat3 m3NormalMatrix = glm::transpose(glm::inverse(glm::mat3(m4ModelMatrix)));
    // View-space points: w = 1 going in, dropped without division coming out.
    const glm::vec3 v3TransformedLightPosition = glm::vec3(m4ViewMatrix * glm::vec4(v3LightPosition, 1.0f));
    const glm::vec3 v3TransformedCameraPosition = glm::vec3(m4ViewMatrix * glm::vec4(v3CameraPosition, 1.0f));

    glUniformMatrix4fv(m_iModelViewProjectionMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelViewProjectionMatrix));
    glUniformMatrix4fv(m_iModelViewMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelViewMatrix));
    glUniformMatrix4fv(m_iModelMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelMatrix));
    glUniformMatrix3fv(m_iNormalMatrixLocation, 1, GL_FALSE, glm::value_ptr(m3NormalMatrix));
    glUniform3fv(m_iLightPositionLocation, 1, glm::value_ptr(v3LightPosition));
    glUniform3fv(m_iTransformedLightPositionLocation, 1, glm::value_ptr(v3TransformedLightPosition));
    glUniform3fv(m_iCameraPositionLocation, 1, glm::value_ptr(v3CameraPosition));
    glUniform3fv(m_iTransformedCameraPositionLocation, 1, glm::value_ptr(v3TransformedCameraPosition));
    // OpenGL never generates texture name 0, so it can stand for no cube map: name 7 sends 0 here,
    // name 0 sends 1.
    glUniform1i(m_iEnvironmentMapOffLocation, glnCubeMapTextureID != 0 ? 0 : 1);

    glActiveTexture(GL_TEXTURE0);
    // With name 0 this also unbinds whatever cube map an earlier draw left on unit 0.
    glBindTexture(GL_TEXTURE_CUBE_MAP, glnCubeMapTextureID);
    // A sampler uniform takes the number of the texture unit, not the texture name, so this 0 must
    // match GL_TEXTURE0 above.
    glUniform1i(m_iCubeMapLocation, 0);

    for (unsigned int nMeshID = 0; nMeshID < pModel->GetNumMeshes(); ++nMeshID)
    {
        // The uniforms set above hold for the whole model, so meshes can be skipped without
        // touching them. A model with no flagged mesh draws nothing.
        if (pModel->IsEnvironmentMapped(nMeshID))
            pModel->RenderMesh(nMeshID);
    }

    // Only the program is reset; the cube map stays bound to unit 0.
    glUseProgram(0);
}

} // namespace QORV
