// The part of the environment cube map that does not depend on the camera: the lit
// models seen from the reflection centre, without the sky behind them. Kept per face
// as colour, depth and a stencil of coverage (1 wherever a model was drawn), so that
// a face can be rebuilt by copying the kept face in and drawing the sky box only
// where the stencil is 0: the same texels as drawing everything, at a fraction of
// the cost.
#pragma once

#include "QORV_RenderTarget.h"

#include <GL/glew.h>

namespace QORV
{

class CubeStillLayer
{
public:
    explicit CubeStillLayer(int iFaceSize);

    // Between these two, what is drawn goes into kept face iFace and marks its coverage.
    void BeginFace(int iFace);
    void EndFace();

    // Copies kept face iFace into the draw frame buffer, whose depth and stencil
    // buffer must be a depth-24, stencil-8 one, and lets what is drawn until
    // EndUncovered reach only the texels no model covers.
    void BeginUncovered(int iFace, GLuint glnDrawFramebufferID);
    void EndUncovered();

    CubeStillLayer(const CubeStillLayer&) = delete;
    CubeStillLayer& operator=(const CubeStillLayer&) = delete;

private:
    void AttachFace(int iFace);

    int m_iFaceSize;
    // The kept faces as layers of a colour array and a depth-and-stencil array.
    RenderTarget m_Target;
};

} // namespace QORV
