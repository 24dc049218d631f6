// The vertical pass of the separable Gaussian blur: taps one texel of the
// quarter-size target's height apart.
#pragma once

#include "QORV_GaussShader.h"

namespace QORV
{

class GaussShader2 : public GaussShader
{
public:
    static GaussShader2* GetInstance();

private:
    GaussShader2();
};

} // namespace QORV
