// Small GL fixtures for the shader class tests: a target cleared to a known colour,
// one-colour textures, a two-mesh quad model that needs no texture set, and uniform
// read-back.
#pragma once

#include "ImageCompare.h"
#include "OffscreenTarget.h"
#include "QORV_TexturedModel.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace QORV::Test
{

// A small square target, bound and cleared to Background on construction.
class BackgroundTarget : public OffscreenTarget
{
public:
    static constexpr int Size = 64;
    // The clear colour: no shader draws exactly this.
    static constexpr std::array<std::uint8_t, 3> Background{32, 64, 96};

    BackgroundTarget() : OffscreenTarget(Size, Size) { Clear(); }
    void Clear() const
    {
        BindCleared(glm::vec4(Background[0] / 255.0f, Background[1] / 255.0f, Background[2] / 255.0f, 1.0f));
    }
};

// A 1 x 1 RGBA texture of one colour, created once per colour and kept.
GLuint SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);

// Two quads that cover clip space between them at z = 0, facing the viewer: mesh 0
// the left half, mesh 1 the right half. Its texture tables start at texture 0 and
// are filled by the test, so no texture set is loaded.
class TwoQuadModel : public TexturedModel
{
public:
    TwoQuadModel();

    void InitTextures() override;
    void SetMeshTexture(unsigned int nMeshID, TextureKind kind, GLuint glnTextureID);
};

bool IsBackground(const std::uint8_t* pPixel);
// The pixel at the middle of the left (mesh 0) or right (mesh 1) half.
const std::uint8_t* HalfCentre(const Image& image, unsigned int nMeshID);

// A uniform's current value in a program; false when the program has no such active uniform.
bool ReadUniform(GLuint glnProgramID, const char* pName, float* pValues);
bool ReadUniform(GLuint glnProgramID, const char* pName, int* pValues);

} // namespace QORV::Test
