// The one record of a frame, built by the scene when the frame begins and handed down
// to every pass and draw: the frame's time, index and target size, the view, the
// switches as they stood then, the light, and a slot for each product a pass makes.
// Each pass reads its inputs from the slots and writes its outputs into them; a draw
// never reaches up into the pass that called it.
#pragma once

#include "QORV_RenderTarget.h"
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
    double dTime = 0.0;           // the scene's clock, in seconds
    unsigned int nFrameIndex = 0; // counts the frames drawn before this one
    int iTargetWidth = 0;         // the size every full-size target has
    int iTargetHeight = 0;
    FrameView view;
    SwitchStates switches;
    glm::vec3 v3Light{0.0f};

    // The products, in the order the passes fill them. An empty target (frame buffer
    // 0) is one no pass has made this frame.
    ShadowProducts shadow;
    // Written by the cube pass; 0 while the environment map is switched off, when no
    // cube map exists.
    GLuint glnCubeMapTextureID = 0;
    RenderTarget sceneImage; // the scene and the visor
    RenderTarget glowing;    // with bloom, or the scene image itself with bloom off
    RenderTarget flared;     // with the sun and its flares; empty while they are off screen
    RenderTarget finished;   // what Present shows
};

} // namespace QORV
