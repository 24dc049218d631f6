// The screen size and window mode are fixed per build; every other screen-dependent
// number derives from them here, so no other file repeats a resolution literal.
#pragma once

namespace QORV
{

struct DisplayValues
{
    int Width;
    int Height;
    bool Fullscreen;
    int QuarterWidth;
    int QuarterHeight;
    int MouseCentreX;
    int MouseCentreY;
    float AspectRatio;
    float InverseAspectRatio;
    float BlurOffsetX;
    float BlurOffsetY;

    static constexpr DisplayValues Derive(int iWidth, int iHeight, bool bFullscreen)
    {
        return DisplayValues{iWidth,
                             iHeight,
                             bFullscreen,
                             iWidth / 4,
                             iHeight / 4,
                             iWidth / 2,
                             iHeight / 2,
                             static_cast<float>(iWidth) / static_cast<float>(iHeight),
                             static_cast<float>(iHeight) / static_cast<float>(iWidth),
                             1.0f / static_cast<float>(iWidth / 4),
                             1.0f / static_cast<float>(iHeight / 4)};
    }
};

// Defined once per build (QORV_DisplaySettings.cpp compiled with that build's values).
struct DisplaySettings
{
    static const int Width;
    static const int Height;
    static const bool Fullscreen;
    static const int QuarterWidth;
    static const int QuarterHeight;
    static const int MouseCentreX;
    static const int MouseCentreY;
    static const float AspectRatio;
    static const float InverseAspectRatio;
    static const float BlurOffsetX;
    static const float BlurOffsetY;

    // The earlier revision of the scene direction: no timeline, a rising light.
    static const bool EarlierRevision;

    // The build as the README's table of executables names it: "halcyra, the reference
    // build", "halcyra-1024x768", ...; the tools' own build says what it is.
    static const char* const BuildName;
};

} // namespace QORV
