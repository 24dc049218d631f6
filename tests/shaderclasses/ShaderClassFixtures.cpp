/*
 * Builds the inputs and the read-back helpers that the shader tests share. Textures and the model
 * file are made on first use and then reused for the rest of the process. A test fills the model's
 * zeroed texture slots, draws, and then judges the result by sampled pixels or by the uniform
 * values left in the program. The GL calls need a current context, so a test has to create that
 * first.
 */
#include "ShaderClassFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace QORV::Test
{

GLuint SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    static std::map<std::uint32_t, GLuint> s_Textures;
    // One byte per channel with red on top: (128, 128, 255, 255) becomes 0x8080FFFF, so no two
    // colours share a key.
    const std::uint32_t nKey = (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a;
    // A new key enters the map as 0, which glGenTextures does not hand out. The reference lets the
    // new ID land straight in the map.
    GLuint& glnTextureID = s_Textures[nKey];
    if (glnTextureID == 0)
    {
        const std::uint8_t aTexel[4] = {r, g, b, a};
        glGenTextures(1, &glnTextureID);
        glBindTexture(GL_TEXTURE_2D, glnTextureID);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, aTexel);
        // The default minifying filter wants mipmaps; with the single level uploaded here the
        // texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return glnTextureID;
}

namespace
{

// One usemtl per group keeps mesh i = group i on import.
const char* const TwoQuadObj = "mtllib two_quads.mtl\n"
                               "o Left\n"
                               "usemtl Left\n"
                               "v -1 -1 0\nv 0 -1 0\nv 0 1 0\nv -1 1 0\n"
                               "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                               "vn 0 0 1\n"
                               "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
                               "o Right\n"
                               "usemtl Right\n"
                               "v 0 -1 0\nv 1 -1 0\nv 1 1 0\nv 0 1 0\n"
                               "f 5/1/1 6/2/1 7/3/1 8/4/1\n";
const char* const TwoQuadMtl = "newmtl Left\nKd 1 1 1\nnewmtl Right\nKd 1 1 1\n";

// Two test programs share the folder and may run at once: each file is written whole
// under a name of this process's own and then renamed into place, so neither ever
// reads the other's half-written file.
void WriteWhole(const std::string& path, const char* pContent)
{
    const std::string partial = path + "." + std::to_string(getpid());
    // The temporary stream is closed at the end of this statement, so the content is written out
    // before the rename.
    std::ofstream(partial) << pContent;
    std::rename(partial.c_str(), path.c_str());
}

std::string WriteTwoQuadFiles()
{
    const std::string folder = HALCYRA_TEST_OUTPUT_DIR "/shaderclasses-models";
    mkdir(folder.c_str(), 0755);
    WriteWhole(folder + "/two_quads.mtl", TwoQuadMtl);
    WriteWhole(folder + "/two_quads.obj", TwoQuadObj);
    return folder + "/two_quads.obj";
}

} // namespace

TwoQuadModel::TwoQuadModel()
{
    static const std::string s_Path = WriteTwoQuadFiles();
    Load(s_Path.c_str());
}

void TwoQuadModel::InitTextures()
{
    const size_t nNumMeshes = m_vMeshes.size();
    // Sized from the loaded meshes, so m_vMeshes must be filled before this runs. The trailing ()
    // sets each entry to texture 0.
    m_pglnColorTextureIDs.reset(new GLuint[nNumMeshes]());
    m_pglnSpecularTextureIDs.reset(new GLuint[nNumMeshes]());
    m_pglnNormalTextureIDs.reset(new GLuint[nNumMeshes]());
    m_pglnBumpTextureIDs.reset(new GLuint[nNumMeshes]());
}

void TwoQuadModel::SetMeshTexture(unsigned int nMeshID, TextureKind kind, GLuint glnTextureID)
{
    GLuint* pTable = nullptr;
    switch (kind)
    {
    case Color:
        pTable = m_pglnColorTextureIDs.get();
        break;
    case Normal:
        pTable = m_pglnNormalTextureIDs.get();
        break;
    case Specular:
        pTable = m_pglnSpecularTextureIDs.get();
        break;
    case Bump:
        pTable = m_pglnBumpTextureIDs.get();
        break;
    }
    // nMeshID must be below the mesh count that InitTextures saw, as the tables are plain arrays.
    pTable[nMeshID] = glnTextureID;
}

bool IsBackground(const std::uint8_t* pPixel)
{
    // Leaves room for rounding in the 8-bit target: red passes from 30 to 34.
    return std::abs(pPixel[0] - BackgroundTarget::Background[0]) <= 2 &&
           std::abs(pPixel[1] - BackgroundTarget::Background[1]) <= 2 &&
           std::abs(pPixel[2] - BackgroundTarget::Background[2]) <= 2;
}

const std::uint8_t* HalfCentre(const Image& image, unsigned int nMeshID)
{
    // In a 64 x 64 image this is x = 16 for mesh 0 and x = 48 for mesh 1, on row 32.
    return image.At(nMeshID == 0 ? image.iWidth / 4 : image.iWidth * 3 / 4, image.iHeight / 2);
}

bool ReadUniform(GLuint glnProgramID, const char* pName, float* pValues)
{
    const GLint iLocation = glGetUniformLocation(glnProgramID, pName);
    // pValues is left untouched here, so the caller's initial value survives.
    if (iLocation < 0)
        return false;
    // GL writes as many floats as the uniform's type has, so pValues needs room for 16 when it is
    // a mat4.
    glGetUniformfv(glnProgramID, iLocation, pValues);
    return true;
}

bool ReadUniform(GLuint glnProgramID, const char* pName, int* pValues)
{
    const GLint iLocation = glGetUniformLocation(glnProgramID, pName);
    if (iLocation < 0)
        return false;
    glGetUniformiv(glnProgramID, iLocation, pValues);
    return true;
}

} // namespace QORV::Test
