// Plain GL helpers for the GLSL tests: make small textures, and draw a clip-space
// quad into a target.
#pragma once

#include "ImageCompare.h"
#include "ShaderBuild.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace QORV::Test
{

// An RGBA8 2D texture, clamped to its edges, with the given filter.
GLuint MakeColorTexture(int iWidth, int iHeight, const std::vector<std::uint8_t>& vRGBA, GLenum eFilter);

// A depth texture holding the given window depths, nearest-filtered.
GLuint MakeDepthTexture(int iWidth, int iHeight, const std::vector<float>& vDepths);

// Draws a quad covering clip space (z = 0, texture coordinates (0,0) lower left)
// with the bound program into a fresh RGBA8 target and reads it back.
Image DrawScreenQuad(int iWidth, int iHeight);

} // namespace QORV::Test
