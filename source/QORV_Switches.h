// The live switches: the overlay (F2), one per technique (F3 to F9) and one per
// post-effect of the finished image's composite (F10), so that a viewer can see what
// each adds to the picture and what it costs. All the techniques start on, the overlay
// and the post-effects off. Each frame's record takes the switches' states
// as the frame begins, and its passes read them there; setting one changes nothing else.
#pragma once

#include "QORV_InputSource.h"
#include "QORV_SwitchStates.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace QORV
{

class Switches
{
public:
    static Switches* GetInstance();

    bool IsOn(Switch eSwitch) const { return m_abOn[static_cast<int>(eSwitch)]; }
    void Set(Switch eSwitch, bool bOn);
    SwitchStates GetStates() const;

    // Edge-triggered like F1: one toggle per press, however long it is held.
    void ReadKeys();

    static Key GetKey(Switch eSwitch);
    static const char* GetKeyName(Switch eSwitch); // "F2" to "F10"
    // A short lower-case name: "overlay", "shadows", "parallax", "environment_map", "atmosphere", ...
    static const char* GetName(Switch eSwitch);
    // The uniform of the composite that a post-effect's switch turns on; null for a
    // switch that is not a post-effect's.
    static const char* GetCompositeUniform(Switch eSwitch);
    // Every switch's name but those left out, in the table's order: "shadows, parallax, ...".
    static std::string ListNames(std::initializer_list<Switch> leftOut);
    // False when no switch has that name.
    static bool FindByName(const char* pName, Switch& eSwitch);
    // "shadows=off,bloom=off": each item a switch's name, "=", then on or off (or 1/0,
    // true/false, yes/no); appended in order. False for an unknown name or word, an
    // empty item, a switch named twice (one would be dropped) or one left out.
    static bool ReadSettings(const std::string& text, std::initializer_list<Switch> leftOut,
                             std::vector<std::pair<Switch, bool>>& vSettings);

    Switches(const Switches&) = delete;
    Switches& operator=(const Switches&) = delete;

private:
    Switches();

    bool m_abOn[SwitchCount];
    bool m_abKeyWasDown[SwitchCount] = {};
};

} // namespace QORV
