// Which techniques a frame draws: the switches and their states at one moment, as
// the frame's record carries them down to the passes. The live switches that the keys
// toggle are in QORV_Switches.h; a draw needs only this.
#pragma once

#include <array>

namespace QORV
{

enum class Switch
{
    Overlay,        // F2: frame and pass times in a corner
    Shadows,        // F3: off = fully lit
    Parallax,       // F4: off = normal and specular mapping without the height offset
    EnvironmentMap, // F5: off = the visor a plain dark glass
    Bloom,          // F6: off = the scene image without glow
    Flares,         // F7: off = neither sun sprite nor lens flares
    Reuse,          // F8: off = every pass redrawn every frame
    Atmosphere,     // F9: off = no air: the earth's limb a sharp edge against black space
    Vignette        // F10: on = the picture darkened towards its corners (a post-effect of the composite)
};

constexpr int SwitchCount = 9;

// The switches as they stood at one moment: what the passes of one frame read.
struct SwitchStates
{
    std::array<bool, SwitchCount> abOn{};
    bool IsOn(Switch eSwitch) const { return abOn[static_cast<int>(eSwitch)]; }
};

} // namespace QORV
