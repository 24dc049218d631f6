// Helpers for the scene renderer's tests: the real managers loaded as the program
// loads them, an off-screen target the size of the screen with a readable depth
// texture, the flight camera's start pose, and world points projected to pixels.
#pragma once

#include "ImageCompare.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

namespace QORV::Test
{

// The test window's context, then everything the program loads at start-up.
void LoadScene();

// A colour texture and a depth texture, both readable after a draw.
class TestFramebuffer
{
public:
    TestFramebuffer(int iWidth, int iHeight);

    void Bind() const;
    Image ReadColor() const;
    // Window-space depths in [0, 1], bottom row first.
    std::vector<float> ReadDepth() const;

    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }

private:
    int m_iWidth;
    int m_iHeight;
    GLuint m_glnFramebufferID = 0;
    GLuint m_glnColorTextureID = 0;
    GLuint m_glnDepthTextureID = 0;
};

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
