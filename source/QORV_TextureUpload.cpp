// The GL half of texture loading; decoding and validation live in TGAImage, which
// needs no GL context.
#include "QORV_TextureUpload.h"

#include "QORV_MemoryBudget.h"
#include "QORV_TGAImage.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace QORV
{

bool LoadTGAIntoBoundTexture(const char* pFileName, std::string* pProblem)
{
    TGAImage image;
    image.SetBudget(&MemoryBudget::World());
    if (!image.LoadFile(pFileName))
    {
        if (pProblem != nullptr)
            *pProblem = image.GetProblem();
        return false;
    }

    GLint iInternalFormat = GL_RGBA8;
    GLenum eFormat = GL_RGBA;
    const std::uint8_t* pPixels = image.GetPixels();
    // A grey map is widened to (v, v, v, 255) here rather than by a texture swizzle,
    // which WebGL does not have; the filtered values are the same.
    std::vector<std::uint8_t> vWidened;
    switch (image.GetChannels())
    {
    case 1:
    {
        const size_t nPixels = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
        vWidened.resize(nPixels * 4);
        for (size_t i = 0; i < nPixels; ++i)
        {
            vWidened[i * 4 + 0] = vWidened[i * 4 + 1] = vWidened[i * 4 + 2] = pPixels[i];
            vWidened[i * 4 + 3] = 255;
        }
        pPixels = vWidened.data();
        break;
    }
    case 3:
        iInternalFormat = GL_RGB8;
        eFormat = GL_RGB;
        break;
    default:
        break;
    }

    // Rows are tightly packed: a width of 1 or 2 RGB pixels is not 4-byte aligned.
    GLint iPreviousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &iPreviousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, iInternalFormat, image.GetWidth(), image.GetHeight(), 0, eFormat, GL_UNSIGNED_BYTE,
                 pPixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, iPreviousAlignment);
    return true;
}

} // namespace QORV
