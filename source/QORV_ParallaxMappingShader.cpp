/*
 * Draws one model per Render call with a single GL program. The constructor loads the program and
 * looks up its uniforms once; Render then sets the matrices, positions and switches for the whole
 * model and binds four textures for each mesh it draws. The first GetInstance call needs a current
 * GL context, since it builds the program.
 */
#include "QORV_ParallaxMappingShader.h"

#include "QORV_Check.h"
#include "QORV_TexturedModel.h"
#include "QORV_ViewFrustum.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

namespace QORV
{

ParallaxMappingShader* ParallaxMappingShader::GetInstance()
{
    static ParallaxMappingShader* s_pInstance = new ParallaxMappingShader();
    return s_pInstance;
}

// A uniform the linked program does not use gets location -1, which the glUniform calls ignore, so
// Render can set all of them without asking.
ParallaxMappingShader::ParallaxMappingShader()
{
    const bool bOk = LoadListedProgram("Parallax.vert", "Parallax.frag");
    QORV_CHECK_REPORTED(bOk == true);

    m_iModelViewProjectionMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ModelViewProjectionMatrix");
    m_iModelViewMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ModelViewMatrix");
    m_iShadowMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ShadowMatrix");
    m_iViewMatrixLocation = glGetUniformLocation(m_glnProgramID, "m4ViewMatrix");
    m_iNormalMatrixLocation = glGetUniformLocation(m_glnProgramID, "m3NormalMatrix");
    m_iLightPositionLocation = glGetUniformLocation(m_glnProgramID, "v3LightPosition");
    m_iCameraPositionLocation = glGetUniformLocation(m_glnProgramID, "v3CameraPosition");
    m_iShadowMapLocation = glGetUniformLocation(m_glnProgramID, "tShadowMap");
    m_iColorTextureLocation = glGetUniformLocation(m_glnProgramID, "tColorTexture");
    m_iSpecularTextureLocation = glGetUniformLocation(m_glnProgramID, "tSpecularTexture");
    m_iNormalMapLocation = glGetUniformLocation(m_glnProgramID, "tNormalMap");
    m_iBumpMapLocation = glGetUniformLocation(m_glnProgramID, "tBumpMap");
    m_iShadowsOffLocation = glGetUniformLocation(m_glnProgramID, "bShadowsOff");
    m_iParallaxOffLocation = glGetUniformLocation(m_glnProgramID, "bParallaxOff");
}

// Leaves no program in use, but its texture bindings and the last active unit remain, so later
// code must choose its own.
void ParallaxMappingShader::Render(TexturedModel* pTexturedModel, GLuint glnShadowMapTextureID,
                                   glm::vec3 v3LightPosition, glm::vec3 v3CameraPosition, glm::mat4 m4ShadowMatrix,
                                   glm::mat4 m4ViewProjectionMatrix, glm::mat4 m4ViewMatrix,
                                   ParallaxTechniques techniques, MeshOrder eOrder, const ViewFrustum* pCulling)
{
    QORV_CHECK(pTexturedModel != NULL);
    // Comes before the glUniform calls, which write to the program in use.
    glUseProgram(m_glnProgramID);

    const glm::mat4 m4ModelMatrix = pTexturedModel->GetModelMatrix();
    const glm::mat4 m4ModelViewProjectionMatrix = m4ViewProjectionMatrix * m4ModelMatrix;
    // Must be invertible for the normal matrix below, so a model scaled to 0 along an axis won't
    // do. A scale of 2 along x turns into 0.5 along x for normals, which keeps them perpendicular
    // to the stretched surface.
    const glm::mat4 m4ModelViewMatrix = m4ViewMatrix * m4ModelMatrix;
    // Includes the model matrix, so the shader can go from a model-space vertex to the shadow map
    // in one step.
    const glm::mat4 m4ModelShadowMatrix = m4ShadowMatrix * m4ModelMatrix;
    // Lighting happens in view space, so normals follow the model-view matrix.
    const glm::mat3 m3NormalMatrix = glm::transpose(glm::inverse(glm::mat3(m4ModelViewMatrix)));

    glUniformMatrix4fv(m_iModelViewProjectionMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelViewProjectionMatrix));
    glUniformMatrix4fv(m_iModelViewMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelViewMatrix));
    glUniformMatrix4fv(m_iShadowMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelShadowMatrix));
    glUniformMatrix4fv(m_iViewMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ViewMatrix));
    glUniformMatrix3fv(m_iNormalMatrixLocation, 1, GL_FALSE, glm::value_ptr(m3NormalMatrix));
    glUniform3fv(m_iLightPositionLocation, 1, glm::value_ptr(v3LightPosition));
    glUniform3fv(m_iCameraPositionLocation, 1, glm::value_ptr(v3CameraPosition));
    // The uniforms say "off", so the flags are inverted. GL starts uniforms at 0, which here means
    // that both techniques are on.
    glUniform1i(m_iShadowsOffLocation, techniques.bShadows ? 0 : 1);
    glUniform1i(m_iParallaxOffLocation, techniques.bParallax ? 0 : 1);

    // The shadow map stays on unit 0 for every mesh; units 1 to 4 change per mesh.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glnShadowMapTextureID);
    glUniform1i(m_iShadowMapLocation, 0);

    // Distances are taken from the world-space camera position. Null stands for file order, and
    // the loop then uses its own counter as the mesh number.
    const unsigned int* pnOrder = eOrder == MeshOrder::NearestFirst
                                      ? pTexturedModel->SortMeshesNearestFirst(v3CameraPosition)
                                      : nullptr;
    for (unsigned int i = 0; i < pTexturedModel->GetNumMeshes(); ++i)
    {
        // Everything below must use nMeshID and not i: if the order begins 2, 0, 1, the first pass
        // of the loop draws mesh 2.
        const unsigned int nMeshID = pnOrder != nullptr ? pnOrder[i] : i;
        // The null test comes first, so without a frustum no bounding sphere is asked for and no
        // mesh is culled. Skipping happens before any texture is bound.
        if (pTexturedModel->IsEnvironmentMapped(nMeshID) ||
            (pCulling != nullptr && !pCulling->MayContain(pTexturedModel->GetMeshBoundingSphere(nMeshID))))
            continue;
        // The unit is selected before the bind, and the sampler gets the unit's number, not the
        // texture's name. Unit 0 is left out so that the shadow map survives from mesh to mesh.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, pTexturedModel->GetMeshTextureID(nMeshID, Color));
        glUniform1i(m_iColorTextureLocation, 1);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, pTexturedModel->GetMeshTextureID(nMeshID, Specular));
        glUniform1i(m_iSpecularTextureLocation, 2);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, pTexturedModel->GetMeshTextureID(nMeshID, Normal));
        glUniform1i(m_iNormalMapLocation, 3);
        glActiveTexture(GL_TEXTURE4);
        glBindTexture(GL_TEXTURE_2D, pTexturedModel->GetMeshTextureID(nMeshID, Bump));
        glUniform1i(m_iBumpMapLocation, 4);
        pTexturedModel->RenderMesh(nMeshID);
    }

    glUseProgram(0);
}

} // namespace QORV
