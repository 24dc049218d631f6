// The star sky: a six-faced box model drawn around the camera, one colour texture
// per face. The model file's meshes come in the order bottom, top, right, left,
// back, front, so face i is drawn on mesh 5 - i.
#pragma once

#include "QORV_IModel.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV
{

class Skybox : public IModel
{
public:
    static constexpr unsigned int NumFaces = 6;

    // Loads "resources/models/skybox.obj"; the face textures are set when it returns.
    Skybox();
    ~Skybox() override;

    // Looks up the six face textures; runs at the end of every Load.
    void InitTextures() override;

    // Face 0 front, 1 back, 2 left, 3 right, 4 top, 5 bottom.
    GLuint GetFaceTextureID(unsigned int nFace) const;

    // Whether a view from v3Eye between the planes fNear and fFar, in any direction,
    // meets the box in every pixel: the eye lies inside it, far enough from its sides,
    // and no part of it lies beyond the far plane.
    bool SurroundsEye(glm::vec3 v3Eye, float fNear, float fFar) const;

protected:
    GLuint m_glnFaceTextureIDs[NumFaces];
    // The box in model space, made when it is loaded.
    glm::vec3 m_v3BoxMin{0.0f};
    glm::vec3 m_v3BoxMax{0.0f};
};

} // namespace QORV
