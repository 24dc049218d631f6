/*
 * Finds another process's window with xdotool, asks it to close over Xlib, and judges its picture
 * from PNG files that the import command grabs from the root window. The waits count tries, so the
 * time spent in shell commands adds to their sleeps. The picture waits share Screenshot, and each
 * try overwrites the file of that name.
 */
#include "DesktopDriver.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace QORV::Test
{

void SleepSeconds(double dSeconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(dSeconds));
}

std::string WaitForTitledWindow(RunningProgram& program)
{
    // 1200 tries with 0.1 s sleeps allow at least 120 s; a program that ends stops the wait at the
    // next check.
    for (int i = 0; i < 1200 && program.IsRunning(); ++i)
    {
        // --all: the window must match the process and the title both.
        const std::string wid = Shell("xdotool search --all --pid " + std::to_string(program.Pid()) +
                                      " --name '^HALCYRA - OpenGL' 2>/dev/null | head -n 1");
        if (!wid.empty())
            return wid.substr(0, wid.find('\n'));
        SleepSeconds(0.1);
    }
    return "";
}

bool WaitForSound(RunningProgram& program)
{
    // With -l a matching file prints its path, so output of any kind means a match; -s hides
    // errors from threads that end meanwhile.
    const std::string command = "grep -ls '^SDLAudio' /proc/" + std::to_string(program.Pid()) + "/task/*/comm";
    for (int i = 0; i < 1200 && program.IsRunning(); ++i)
    {
        if (!Shell(command).empty())
            return true;
        SleepSeconds(0.1);
    }
    return false;
}

bool RequestWindowClose(const std::string& wid)
{
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr)
        return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    // The id must be decimal text: std::stoul throws on the empty string a failed window search
    // returns.
    event.xclient.window = std::stoul(wid);
    event.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    // Closing the display afterwards flushes the request out of Xlib's buffer.
    const bool bSent = XSendEvent(pDisplay, event.xclient.window, False, NoEventMask, &event) != 0;
    XCloseDisplay(pDisplay);
    return bSent;
}

Image Screenshot(const std::string& name, int iWidth, int iHeight)
{
    const std::string path = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/" + name + ".png";
    Shell("import -window root -crop " + std::to_string(iWidth) + "x" + std::to_string(iHeight) + "+0+0 +repage '" +
          path + "' 2>/dev/null");
    Image image;
    LoadPNG(path, image);
    return image;
}

bool WaitForPicture(const std::string& name)
{
    for (int i = 0; i < 180; ++i)
    {
        const Image image = Screenshot(name);
        if (image.iWidth > 0 && image.MeanLuminance(0, 0, image.iWidth, image.iHeight) > 2.0f)
            return true;
        SleepSeconds(0.5);
    }
    return false;
}

bool WaitForChange(const Image& reference, const std::string& name, Image& changed)
{
    for (int i = 0; i < 60; ++i)
    {
        SleepSeconds(1.0);
        changed = Screenshot(name);
        if (PSNR(reference, changed) < 30.0)
            return true;
    }
    return false;
}

Image WaitForStill(const std::string& name)
{
    Image previous = Screenshot(name);
    for (int i = 0; i < 30; ++i)
    {
        SleepSeconds(2.0);
        Image current = Screenshot(name);
        // Compared with the picture just before, not the first one. After 30 tries the last
        // picture is returned even if it still moves.
        if (PSNR(previous, current) > 40.0)
            return current;
        previous = current;
    }
    return previous;
}

} // namespace QORV::Test
