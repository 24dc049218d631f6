// Puts a TGA file on the texture bound to GL_TEXTURE_2D: level 0 only, no mipmaps,
// RGB and RGBA as they are, and one-channel images as a red texture whose swizzle
// reads (r, r, r, 1), the core-profile form of a luminance texture.
#pragma once

#include <string>

namespace QORV
{

// True when the file was a readable TGA image and now fills level 0 of the bound
// texture; false (and the texture untouched) for a missing or unreadable file, with
// the reason in *pProblem when one is given.
bool LoadTGAIntoBoundTexture(const char* pFileName, std::string* pProblem = nullptr);

} // namespace QORV
