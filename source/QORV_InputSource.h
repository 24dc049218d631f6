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

// Every key the program reads, once: its name here and its key in the windowing
// library (GLFW_KEY_ and the second column), which the window's input maps it to. A
// new key is one line.
#define QORV_KEYS(KEY)                                                                                                 \
    KEY(Escape, ESCAPE)                                                                                                \
    KEY(F1, F1)                                                                                                        \
    KEY(Space, SPACE)                                                                                                  \
    KEY(Up, UP)                                                                                                        \
    KEY(Down, DOWN)                                                                                                    \
    KEY(Left, LEFT)                                                                                                    \
    KEY(Right, RIGHT)                                                                                                  \
    KEY(PageUp, PAGE_UP)                                                                                               \
    KEY(PageDown, PAGE_DOWN)                                                                                           \
    KEY(F2, F2)                                                                                                        \
    KEY(F3, F3)                                                                                                        \
    KEY(F4, F4)                                                                                                        \
    KEY(F5, F5)                                                                                                        \
    KEY(F6, F6)                                                                                                        \
    KEY(F7, F7)                                                                                                        \
    KEY(F8, F8)                                                                                                        \
    KEY(F9, F9)                                                                                                        \
    KEY(F10, F10)

enum class Key
{
#define QORV_KEY_NAME(name, glfwName) name,
    QORV_KEYS(QORV_KEY_NAME)
#undef QORV_KEY_NAME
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
