/*
 * Hands out one lazily built pass whose step is DisplaySettings::BlurOffsetY.
 */
#include "QORV_GaussShader2.h"

#include "QORV_Check.h"
#include "QORV_DisplaySettings.h"

namespace QORV
{

GaussShader2* GaussShader2::GetInstance()
{
    static GaussShader2* s_pInstance = new GaussShader2();
    return s_pInstance;
}

GaussShader2::GaussShader2() : GaussShader(DisplaySettings::BlurOffsetY)
{
    const bool bOk = LoadListedProgram("GaussPass.vert", "GaussPass2.frag");
    QORV_CHECK_REPORTED(bOk == true);
    // Comes after the load because uniform locations exist only in a linked program.
    FindUniforms();
}

} // namespace QORV
