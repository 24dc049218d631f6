// The horizontal pass of the separable Gaussian blur: taps one texel of the
// quarter-size target's width apart.
#pragma once

#include "QORV_GaussShader.h"

namespace QORV
{

class GaussShader1 : public GaussShader
{
public:
    static GaussShader1* GetInstance();

private:
    GaussShader1();
};

} // namespace QORV
