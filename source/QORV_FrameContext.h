// The one record of a frame, built by the scene when the frame begins and handed down
// to every pass and draw: the view, the switches as they stood then, the light, and
// what the shadow and cube passes have produced. A draw reads what it needs from here
// and never reaches up into the pass that called it.
#pragma once

#include "QORV_SwitchStates.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

namespace QORV
{

// Where a pass looks from: the active camera, or one face of the cube map.
struct FrameView
{
    glm::vec3 v3Eye{0.0f};
    glm::mat4 m4View{1.0f};
    glm::mat4 m4ViewProjection{1.0f};
};

// The shadow map as it was last drawn. Until the shadow pass of this frame has run it
// holds the previous frame's map and matrix, which is what the cube pass (drawn first)
// shades with.
struct ShadowProducts
{
    GLuint glnDepthTextureID = 0;
    glm::mat4 m4ShadowMatrix{1.0f};
    unsigned int nGeneration = 0; // counts the map's changes of contents
};

struct FrameContext
{
    FrameView view;
    SwitchStates switches;
    glm::vec3 v3Light{0.0f};
    ShadowProducts shadow;
    // 0 while the environment map is switched off: then no cube map exists.
    GLuint glnCubeMapTextureID = 0;
    // Whether the flares pass drew the sun this frame: Present shows its target then.
    bool bLensFlaresDrawn = false;
};

} // namespace QORV
