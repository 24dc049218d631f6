// The part of the environment cube map that does not depend on the camera: the lit
// models seen from the reflection centre, without the sky. They are drawn straight
// into the cube map's faces, and each face keeps the depth they left behind, so that
// the sky box, which is drawn at the far end of the depth range, can later be laid
// again behind them alone: the same texels as drawing the whole face, and nothing of
// the models drawn or copied again.
#pragma once

#include "QORV_RenderTarget.h"

#include <GL/glew.h>

namespace QORV
{

class CubeStillLayer
{
public:
    CubeStillLayer(GLuint glnCubeTextureID, int iFaceSize);

    // Clears face iFace of the cube texture and its kept depth; what is drawn next
    // goes into both.
    void BeginFace(int iFace);
    // Face iFace with the depth it keeps, for the sky to be drawn behind the models.
    void BindFace(int iFace);

    CubeStillLayer(const CubeStillLayer&) = delete;
    CubeStillLayer& operator=(const CubeStillLayer&) = delete;

private:
    GLuint m_glnCubeTextureID;
    int m_iFaceSize;
    // The faces' kept depths, as layers of one depth array, and the frame buffer
    // that pairs a face with its depth.
    RenderTarget m_Target;
};

} // namespace QORV
