#include "QORV_WindowFit.h"

#include "QORV_DisplaySettings.h"
#include "QORV_Platform.h"

namespace QORV
{

WindowFit WindowFit::Of(int iFrameWidth, int iFrameHeight, int iWindowWidth, int iWindowHeight)
{
    WindowFit fit;
    fit.iWidth = iFrameWidth;
    fit.iHeight = iFrameHeight;
    // No window (yet) or a minimised one: nothing to fit into.
    if (iWindowWidth <= 0 || iWindowHeight <= 0 || (iWindowWidth == iFrameWidth && iWindowHeight == iFrameHeight))
        return fit;

    fit.bAsBuilt = false;
    // In 64 bits: the products of two sizes, rounded to the nearest pixel.
    const long long lFrameWidth = iFrameWidth;
    const long long lFrameHeight = iFrameHeight;
    if (lFrameWidth * iWindowHeight <= static_cast<long long>(iWindowWidth) * lFrameHeight)
    {
        // Narrower than the window: full height, bars left and right.
        fit.iHeight = iWindowHeight;
        fit.iWidth = static_cast<int>((lFrameWidth * iWindowHeight + lFrameHeight / 2) / lFrameHeight);
    }
    else
    {
        fit.iWidth = iWindowWidth;
        fit.iHeight = static_cast<int>((lFrameHeight * iWindowWidth + lFrameWidth / 2) / lFrameWidth);
    }
    fit.iX = (iWindowWidth - fit.iWidth) / 2;
    fit.iY = (iWindowHeight - fit.iHeight) / 2;
    return fit;
}

WindowFit WindowFit::ForWindow()
{
    int iWindowWidth = 0;
    int iWindowHeight = 0;
    Platform::GetFramebufferSize(iWindowWidth, iWindowHeight);
    return Of(DisplaySettings::Width, DisplaySettings::Height, iWindowWidth, iWindowHeight);
}

} // namespace QORV
