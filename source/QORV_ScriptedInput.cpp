/*
 * Holds key and mouse state that a script writes and the program reads back through the input
 * interface, with no device involved. Reading the mouse leaves it as it was, while reading a key
 * uses up its pending tap.
 */
#include "QORV_ScriptedInput.h"

namespace QORV
{

int ScriptedInput::GetKey(Key eKey)
{
    if (eKey >= Key::Count)
        return KeyRelease;
    const int iKey = static_cast<int>(eKey);
    const bool bPressed = m_abKeyDown[iKey] || m_abTapped[iKey];
    // Cleared even while the key is held down, so two taps before one read count as a single
    // press.
    m_abTapped[iKey] = false;
    return bPressed ? KeyPress : KeyRelease;
}

void ScriptedInput::GetMousePos(int& iX, int& iY)
{
    iX = m_iMouseX;
    iY = m_iMouseY;
}

void ScriptedInput::SetMousePos(int iX, int iY)
{
    m_iMouseX = iX;
    m_iMouseY = iY;
}

void ScriptedInput::SetKeyDown(Key eKey, bool bDown)
{
    if (eKey < Key::Count)
        m_abKeyDown[static_cast<int>(eKey)] = bDown;
}

void ScriptedInput::TapKey(Key eKey)
{
    if (eKey < Key::Count)
        m_abTapped[static_cast<int>(eKey)] = true;
}

void ScriptedInput::ReleaseAllKeys()
{
    for (bool& bDown : m_abKeyDown)
        bDown = false;
    // A tap not yet read would otherwise still show up as a press.
    for (bool& bTapped : m_abTapped)
        bTapped = false;
}

void ScriptedInput::MoveMouseTo(int iX, int iY)
{
    m_iMouseX = iX;
    m_iMouseY = iY;
}

} // namespace QORV
