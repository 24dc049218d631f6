// Helpers for the scene renderer's tests: the real managers loaded as the program
// loads them, the flight camera's start pose, and world points projected to pixels.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

namespace QORV::Test
{

// The test window's context, then everything the program loads at start-up.
void LoadScene();

// The flight camera as the program starts it: at (0, 1, 3), looking along -z.
struct CameraPose
{
    glm::vec3 v3Eye;
    glm::mat4 m4View;
    glm::mat4 m4ViewProjection;
};
CameraPose FlightCameraStart();

// x, y in pixels of a iWidth x iHeight viewport (origin bottom left), z the window depth.
glm::vec3 ProjectToWindow(const glm::mat4& m4ViewProjection, glm::vec3 v3World, int iWidth, int iHeight);
// The world point seen at a pixel with the given window depth.
glm::vec3 UnprojectFromWindow(const glm::mat4& m4ViewProjection, glm::vec3 v3Window, int iWidth, int iHeight);

// Reads a window of a depth texture through a frame buffer of its own.
std::vector<float> ReadDepthTexture(GLuint glnDepthTextureID, int iX, int iY, int iWidth, int iHeight);

} // namespace QORV::Test
