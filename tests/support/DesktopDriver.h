// Drives the real program's window under the test X server as a user would: find the
// window, take screenshots, and wait for the picture to appear or change. Frames take
// a while on a software renderer, so the helpers wait for what is seen, not for a time.
#pragma once

#include "ImageCompare.h"
#include "ProgramRun.h"

#include <string>

namespace QORV::Test
{

void SleepSeconds(double dSeconds);

// The id of the program's window once it carries its final title, or "".
std::string WaitForTitledWindow(RunningProgram& program);

// Waits until the program's sound runs (SDL's audio thread has started), which is
// the last step of its start-up before the frames.
bool WaitForSound(RunningProgram& program);

// Asks the window to close as a window manager does (WM_PROTOCOLS, WM_DELETE_WINDOW);
// plain Xvfb has no window manager to send it.
bool RequestWindowClose(const std::string& wid);

// The top-left width x height of the screen, saved under the test output folder.
Image Screenshot(const std::string& name, int iWidth = 800, int iHeight = 600);

// Waits until the screen shows more than black.
bool WaitForPicture(const std::string& name);

// Waits until the screen differs from the reference; the new picture lands in changed.
bool WaitForChange(const Image& reference, const std::string& name, Image& changed);

// Waits until two screenshots two seconds apart agree, and returns the last.
Image WaitForStill(const std::string& name);

} // namespace QORV::Test
