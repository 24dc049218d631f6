// The GL half of texture loading; decoding and validation live in TGAImage, which
// needs no GL context.
#include "QORV_TextureUpload.h"

#include "QORV_MemoryBudget.h"
#include "QORV_TGAImage.h"

#include <GL/glew.h>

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
    GLint aiSwizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    switch (image.GetChannels())
    {
    case 1:
        iInternalFormat = GL_R8;
        eFormat = GL_RED;
        aiSwizzle[0] = aiSwizzle[1] = aiSwizzle[2] = GL_RED;
        aiSwizzle[3] = GL_ONE;
        break;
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
                 image.GetPixels());
    glPixelStorei(GL_UNPACK_ALIGNMENT, iPreviousAlignment);
    // Set for every format, so that a texture reused for a different image reads right.
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, aiSwizzle);
    return true;
}

} // namespace QORV
