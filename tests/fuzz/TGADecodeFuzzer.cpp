// libFuzzer target for the texture decoder: any bytes go in as a TGA file; the
// decoder must refuse or produce a consistent GL-ready image, never read or write
// out of bounds and never allocate more than the file really describes.
#include "QORV_TGAImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    QORV::TGAImage image;
    if (!image.Decode(pData, nSize))
    {
        if (image.GetPixels() != nullptr || image.GetWidth() != 0)
            std::abort();
        return 0;
    }
    const int iWidth = image.GetWidth();
    const int iHeight = image.GetHeight();
    const int iChannels = image.GetChannels();
    const bool bPowersOfTwo = (iWidth & (iWidth - 1)) == 0 && (iHeight & (iHeight - 1)) == 0;
    if (iWidth < 1 || iHeight < 1 || iWidth > QORV::TGAImage::MaxSide || iHeight > QORV::TGAImage::MaxSide ||
        !bPowersOfTwo || (iChannels != 1 && iChannels != 3 && iChannels != 4) || image.GetPixels() == nullptr ||
        image.GetPixelBytes() != static_cast<std::size_t>(iWidth) * iHeight * iChannels)
        std::abort();
    // Read every byte, as the GL upload would, so that a short buffer shows up.
    unsigned nSum = 0;
    for (std::size_t n = 0; n < image.GetPixelBytes(); ++n)
        nSum += image.GetPixels()[n];
    return nSum == 0xFFFFFFFFu ? 1 : 0;
}
