/*
 * Draws a model's meshes with one of four programs, chosen by whether shadows and parallax are on.
 * The constructor builds the programs, looks up their uniforms and makes the shadow map's sampler,
 * so the first GetInstance call needs a current GL context. Render then selects a program, sets
 * the matrices and the shadow map once for the model, and goes through the meshes, binding four
 * textures for each one it draws.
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

ParallaxMappingShader::ParallaxMappingShader()
{
    // In the order of TechniquesIndex; every technique on is the file as it is.
    const bool bOk = LoadListedCases(
        "Parallax.vert", "Parallax.frag",
        {"", "#define SHADOWS_OFF\n", "#define PARALLAX_OFF\n", "#define SHADOWS_OFF\n#define PARALLAX_OFF\n"});
    QORV_CHECK_REPORTED(bOk == true);
    QORV_CHECK(m_vglnCaseProgramIDs.size() == kTechniqueCount);

    for (int i = 0; i < kTechniqueCount; ++i)
    {
        const GLuint glnProgramID = m_vglnCaseProgramIDs[i];
        // The values go into TechniquesProgram by position. The locations share one type, so the
        // compiler would not notice two of them swapped: keep this list in the order of the
        // fields.
        m_aTechniquesPrograms[i] = {glnProgramID,
                                    glGetUniformLocation(glnProgramID, "m4ModelViewProjectionMatrix"),
                                    glGetUniformLocation(glnProgramID, "m4ModelViewMatrix"),
                                    glGetUniformLocation(glnProgramID, "m4ShadowMatrix"),
                                    glGetUniformLocation(glnProgramID, "m4ViewMatrix"),
                                    glGetUniformLocation(glnProgramID, "m3NormalMatrix"),
                                    glGetUniformLocation(glnProgramID, "v3LightPosition"),
                                    glGetUniformLocation(glnProgramID, "v3CameraPosition"),
                                    glGetUniformLocation(glnProgramID, "tShadowMap"),
                                    glGetUniformLocation(glnProgramID, "tColorTexture"),
                                    glGetUniformLocation(glnProgramID, "tSpecularTexture"),
                                    glGetUniformLocation(glnProgramID, "tNormalMap"),
                                    glGetUniformLocation(glnProgramID, "tBumpMap")};
    }

    // A point is lit where its depth is at most the map's; the comparison happens
    // before the filtering, so one linear tap weighs four comparisons.
    glGenSamplers(1, &m_glnShadowSamplerID);
    glSamplerParameteri(m_glnShadowSamplerID, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(m_glnShadowSamplerID, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A lookup beyond the map's border takes the nearest edge texel instead of wrapping round to
    // the opposite side.
    glSamplerParameteri(m_glnShadowSamplerID, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_glnShadowSamplerID, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With this mode a lookup returns the result of the comparison, not the stored depth.
    glSamplerParameteri(m_glnShadowSamplerID, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(m_glnShadowSamplerID, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// Shadows on with parallax off gives 0 + 2 = 2, the third entry of the constructor's list; both
// off gives 3.
int ParallaxMappingShader::TechniquesIndex(ParallaxTechniques techniques)
{
    return (techniques.bShadows ? 0 : 1) + (techniques.bParallax ? 0 : 2);
}

void ParallaxMappingShader::Render(TexturedModel* pTexturedModel, GLuint glnShadowMapTextureID,
                                   glm::vec3 v3LightPosition, glm::vec3 v3CameraPosition, glm::mat4 m4ShadowMatrix,
                                   glm::mat4 m4ViewProjectionMatrix, glm::mat4 m4ViewMatrix,
                                   ParallaxTechniques techniques, MeshOrder eOrder, const ViewFrustum* pCulling)
{
    QORV_CHECK(pTexturedModel != NULL);
    const TechniquesProgram& program = m_aTechniquesPrograms[TechniquesIndex(techniques)];
    glUseProgram(program.glnProgramID);

    const glm::mat4 m4ModelMatrix = pTexturedModel->GetModelMatrix();
    const glm::mat4 m4ModelViewProjectionMatrix = m4ViewProjectionMatrix * m4ModelMatrix;
    const glm::mat4 m4ModelViewMatrix = m4ViewMatrix * m4ModelMatrix;
    // The uniform m4ShadowMatrix receives this product, so the shader gets a matrix that starts
    // from model space, not from world space as the parameter does.
    const glm::mat4 m4ModelShadowMatrix = m4ShadowMatrix * m4ModelMatrix;
    // Lighting happens in view space, so normals follow the model-view matrix.
    const glm::mat3 m3NormalMatrix = glm::transpose(glm::inverse(glm::mat3(m4ModelViewMatrix)));

    // GL ignores a uniform set at location -1, so the same calls serve the programs that lack some
    // of these uniforms.
    glUniformMatrix4fv(program.iModelViewProjectionMatrixLocation, 1, GL_FALSE,
                       glm::value_ptr(m4ModelViewProjectionMatrix));
    glUniformMatrix4fv(program.iModelViewMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelViewMatrix));
    glUniformMatrix4fv(program.iShadowMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ModelShadowMatrix));
    glUniformMatrix4fv(program.iViewMatrixLocation, 1, GL_FALSE, glm::value_ptr(m4ViewMatrix));
    glUniformMatrix3fv(program.iNormalMatrixLocation, 1, GL_FALSE, glm::value_ptr(m3NormalMatrix));
    glUniform3fv(program.iLightPositionLocation, 1, glm::value_ptr(v3LightPosition));
    glUniform3fv(program.iCameraPositionLocation, 1, glm::value_ptr(v3CameraPosition));

    // The shadow map stays on unit 0 for every mesh; units 1 to 4 change per mesh.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glnShadowMapTextureID);
    // A bound sampler object overrides the texture's own filter and comparison settings for this
    // unit.
    glBindSampler(0, m_glnShadowSamplerID);
    glUniform1i(program.iShadowMapLocation, 0);

    // A null order means the file's order, where the loop index is the mesh number itself.
    const unsigned int* pnOrder = eOrder == MeshOrder::NearestFirst
                                      ? pTexturedModel->SortMeshesNearestFirst(v3CameraPosition)
                                      : nullptr;
    for (unsigned int i = 0; i < pTexturedModel->GetNumMeshes(); ++i)
    {
        const unsigned int nMeshID = pnOrder != nullptr ? pnOrder[i] : i;
        // Skipped meshes are left before any texture is bound. A null pCulling turns the frustum
        // test off.
        if (pTexturedModel->IsEnvironmentMapped(nMeshID) ||
            (pCulling != nullptr && !pCulling->MayContain(pTexturedModel->GetMeshBoundingSphere(nMeshID))))
            continue;
        // The number in each glUniform1i must match the unit activated above it.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, pTexturedModel->GetMeshTextureID(nMeshID, Color));
        glUniform1i(program.iColorTextureLocation, 1);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, pTexturedModel->GetMeshTextureID(nMeshID, Specular));
        glUniform1i(program.iSpecularTextureLocation, 2);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, pTexturedModel->GetMeshTextureID(nMeshID, Normal));
        glUniform1i(program.iNormalMapLocation, 3);
        glActiveTexture(GL_TEXTURE4);
        glBindTexture(GL_TEXTURE_2D, pTexturedModel->GetMeshTextureID(nMeshID, Bump));
        glUniform1i(program.iBumpMapLocation, 4);
        pTexturedModel->RenderMesh(nMeshID);
    }

    // The sampler would otherwise stay on unit 0 and impose its depth comparison on whatever
    // texture is read there next, such as the overlay's font.
    glBindSampler(0, 0);
    glUseProgram(0);
}

} // namespace QORV
