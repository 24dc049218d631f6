// Where the finished frame goes in the window. The frame is always drawn at the
// build's size; a window of another size (a full-screen build on a screen of another
// size) shows it scaled to fit, centred, with its aspect kept and black bars where
// the aspects differ.
#pragma once

namespace QORV
{

struct WindowFit
{
    // The picture's rectangle in window pixels, origin at the lower left as GL has it.
    int iX = 0;
    int iY = 0;
    int iWidth = 0;
    int iHeight = 0;
    // The window is the build's size (or unknown): the frame is drawn as it is.
    bool bAsBuilt = true;

    static WindowFit Of(int iFrameWidth, int iFrameHeight, int iWindowWidth, int iWindowHeight);

    // The build's frame in the window the platform reports.
    static WindowFit ForWindow();
};

} // namespace QORV
