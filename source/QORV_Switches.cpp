/*
 * Keeps one on/off flag per technique and turns key presses or setting texts into switch values. A
 * constant table, indexed by the Switch value, supplies start states, keys and names, so the
 * static lookups need no instance. Key presses change the shared instance's flags, and a frame
 * works from a copy of them. Parsing a settings text only fills the caller's list; applying it
 * through Set is a separate step.
 */
#include "QORV_Switches.h"

#include "QORV_CommandLine.h"
#include "QORV_Platform.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace QORV
{

namespace
{
struct SwitchInfo
{
    Key eKey;
    const char* pKeyName;
    const char* pName;
    bool bOnAtStart;
    // A post-effect's switch: the composite's uniform that turns its function on
    // (shader/Prelude.glsl, Composite); null for the other switches.
    const char* pCompositeUniform;
};

// Rows must stand in the order of the Switch enumerators, because every lookup casts the
// enumerator to an index. A row too few would still compile and leave a null name, which
// FindByName would pass to strcmp.
const SwitchInfo kSwitches[SwitchCount] = {
    {Key::F2, "F2", "overlay", false, nullptr},        {Key::F3, "F3", "shadows", true, nullptr},
    {Key::F4, "F4", "parallax", true, nullptr},        {Key::F5, "F5", "environment_map", true, nullptr},
    {Key::F6, "F6", "bloom", true, nullptr},           {Key::F7, "F7", "flares", true, nullptr},
    {Key::F8, "F8", "reuse", true, nullptr},           {Key::F9, "F9", "atmosphere", true, nullptr},
    {Key::F10, "F10", "vignette", false, "bVignette"},
};
} // namespace

Switches* Switches::GetInstance()
{
    static Switches* s_pInstance = new Switches();
    return s_pInstance;
}

Switches::Switches()
{
    for (int i = 0; i < SwitchCount; ++i)
        m_abOn[i] = kSwitches[i].bOnAtStart;
}

void Switches::Set(Switch eSwitch, bool bOn)
{
    m_abOn[static_cast<int>(eSwitch)] = bOn;
}

SwitchStates Switches::GetStates() const
{
    SwitchStates states;
    for (int i = 0; i < SwitchCount; ++i)
        states.abOn[i] = m_abOn[i];
    return states;
}

// Toggles on the change from up to down: a key read as down, down, up flips its switch once, in
// the first call. The last state is stored even without a toggle, so that a release arms the key
// again.
void Switches::ReadKeys()
{
    for (int i = 0; i < SwitchCount; ++i)
    {
        const bool bDown = Platform::GetKey(kSwitches[i].eKey) == KeyPress;
        if (bDown && !m_abKeyWasDown[i])
            Set(static_cast<Switch>(i), !m_abOn[i]);
        m_abKeyWasDown[i] = bDown;
    }
}

Key Switches::GetKey(Switch eSwitch)
{
    return kSwitches[static_cast<int>(eSwitch)].eKey;
}

const char* Switches::GetKeyName(Switch eSwitch)
{
    return kSwitches[static_cast<int>(eSwitch)].pKeyName;
}

const char* Switches::GetName(Switch eSwitch)
{
    return kSwitches[static_cast<int>(eSwitch)].pName;
}

const char* Switches::GetCompositeUniform(Switch eSwitch)
{
    return kSwitches[static_cast<int>(eSwitch)].pCompositeUniform;
}

std::string Switches::ListNames(std::initializer_list<Switch> leftOut)
{
    std::string names;
    for (int i = 0; i < SwitchCount; ++i)
    {
        const Switch eSwitch = static_cast<Switch>(i);
        if (std::find(leftOut.begin(), leftOut.end(), eSwitch) != leftOut.end())
            continue;
        names += (names.empty() ? "" : ", ") + std::string(kSwitches[i].pName);
    }
    return names;
}

// The match is exact and case-sensitive; eSwitch is written only when a name is found.
bool Switches::FindByName(const char* pName, Switch& eSwitch)
{
    for (int i = 0; i < SwitchCount; ++i)
        if (std::strcmp(pName, kSwitches[i].pName) == 0)
        {
            eSwitch = static_cast<Switch>(i);
            return true;
        }
    return false;
}

bool Switches::ReadSettings(const std::string& text, std::initializer_list<Switch> leftOut,
                            std::vector<std::pair<Switch, bool>>& vSettings)
{
    // getline drops a last empty item: "bloom=off," would pass as "bloom=off".
    if (text.empty() || text.back() == ',')
        return false;
    // Items gather here first, so a text that fails halfway leaves vSettings as it was.
    std::vector<std::pair<Switch, bool>> vRead;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ','))
    {
        const size_t nEquals = item.find('=');
        Switch eSwitch = Switch::Overlay;
        bool bOn = true;
        // The test for a missing "=" must come first: npos + 1 wraps to 0, and the whole item
        // would be read as the value.
        if (nEquals == std::string::npos || !FindByName(item.substr(0, nEquals).c_str(), eSwitch) ||
            !CommandLine::ReadOnOff(item.substr(nEquals + 1), bOn))
            return false;
        for (const Switch eLeftOut : leftOut)
            if (eSwitch == eLeftOut)
                return false;
        // Only this text's items are compared; a switch already in vSettings from an earlier call
        // is accepted again.
        for (const auto& read : vRead)
            if (read.first == eSwitch)
                return false;
        vRead.emplace_back(eSwitch, bOn);
    }
    vSettings.insert(vSettings.end(), vRead.begin(), vRead.end());
    return true;
}

} // namespace QORV
