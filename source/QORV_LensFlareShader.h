// Sun and lens flares: one textured sprite per call, placed, scaled and tinted in the
// vertex stage from normalized device coordinates. The fragment stage compares the
// sun's depth with the scene's depth texture, so the scene hides the flares.
#pragma once

#include "QORV_IShader.h"

#include <glm/glm.hpp>

namespace QORV
{

class TexturedModel;

class LensFlareShader : public IShader
{
public:
    static LensFlareShader* GetInstance();

    // The sun and flare positions are in normalized device coordinates; leaves
    // back-face culling on.
    void Render(TexturedModel* pTexturedModel, glm::vec4 v4SunPosition, glm::vec2 v2LensFlarePosition,
                float fLensFlareScale, glm::vec4 v4LensFlareColor, GLuint glnLensFlareTextureID,
                GLuint glnDepthTextureID);

private:
    LensFlareShader();

    GLint m_iLensFlareTextureLocation;
    GLint m_iDepthTextureLocation;
    GLint m_iSunPositionLocation;
    GLint m_iAspectLocation;
    GLint m_iLensFlarePositionLocation;
    GLint m_iLensFlareScaleLocation;
    GLint m_iLensFlareColorLocation;
};

} // namespace QORV
