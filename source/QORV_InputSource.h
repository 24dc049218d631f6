// Where the scene and the frame loop read keys and the mouse: the window, or a
// script that sets them.
#pragma once

namespace QORV
{

// Key states keep the values of the windowing library: a key reads KeyPress while down.
enum : int
{
    KeyRelease = 0,
    KeyPress = 1
};

enum class Key
{
    Escape,
    F1,
    Space,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    Count
};

class InputSource
{
public:
    virtual ~InputSource() = default;
    virtual int GetKey(Key eKey) = 0;
    virtual void GetMousePos(int& iX, int& iY) = 0;
    virtual void SetMousePos(int iX, int iY) = 0;
};

} // namespace QORV
