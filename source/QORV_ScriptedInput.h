// Keys and mouse set by a script instead of a person, read through the platform
// layer like the window's.
#pragma once

#include "QORV_InputSource.h"

namespace QORV
{

class ScriptedInput final : public InputSource
{
public:
    int GetKey(Key eKey) override;
    void GetMousePos(int& iX, int& iY) override;
    void SetMousePos(int iX, int iY) override;

    void SetKeyDown(Key eKey, bool bDown);
    // A press and a release between two reads, as a quick tap during a slow frame:
    // like the window's sticky keys, the next read sees it pressed, once.
    void TapKey(Key eKey);
    void ReleaseAllKeys();
    // Moves the mouse as a person would; the program parks it again itself.
    void MoveMouseTo(int iX, int iY);

private:
    bool m_abKeyDown[static_cast<int>(Key::Count)] = {};
    bool m_abTapped[static_cast<int>(Key::Count)] = {};
    int m_iMouseX = 0;
    int m_iMouseY = 0;
};

} // namespace QORV
