/*
 * Builds the pass and loads its program on the first GetInstance call, which therefore needs a
 * current OpenGL context.
 */
#include "QORV_GaussShader1.h"

#include "QORV_Check.h"
#include "QORV_DisplaySettings.h"

namespace QORV
{

GaussShader1* GaussShader1::GetInstance()
{
    static GaussShader1* s_pInstance = new GaussShader1();
    return s_pInstance;
}

GaussShader1::GaussShader1() : GaussShader(DisplaySettings::BlurOffsetX)
{
    const bool bOk = LoadListedProgram("GaussPass.vert", "GaussPass1.frag");
    QORV_CHECK_REPORTED(bOk == true);
    FindUniforms();
}

} // namespace QORV
