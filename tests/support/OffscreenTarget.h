// An off-screen frame buffer for tests to draw into and read back: an RGBA8 colour
// texture and a 24-bit depth texture, both readable after a draw.
#pragma once

#include "ImageCompare.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

namespace QORV::Test
{

// Making it and reading from it leave the caller's frame buffer and texture bindings
// as they were, so a test can read between the draws of the code under test.
class OffscreenTarget
{
public:
    OffscreenTarget(int iWidth, int iHeight);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Binds it for drawing, with the viewport over all of it.
    void Bind() const;
    // Binds it and clears the colour to v4Color and the depth to far; the clear colour is left as it was.
    void BindCleared(const glm::vec4& v4Color) const;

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

// A frame buffer with only the given depth texture attached, no colour, bound on
// return: to draw a depth map, or to read or clear one. The caller deletes it.
GLuint BindDepthOnlyFramebuffer(GLuint glnDepthTextureID);

} // namespace QORV::Test
