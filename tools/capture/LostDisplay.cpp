#include "LostDisplay.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <utility>

namespace capture
{

namespace
{

std::function<int()> s_Finish;

int OnLoss(Display*)
{
    std::function<int()> finish = std::move(s_Finish);
    s_Finish = nullptr;
    // Xlib's own ending, exit(1), would run the destructors of a scene still drawing.
    std::_Exit(finish ? finish() : 1);
}

} // namespace

void LostDisplay::Catch(std::function<int()> finish)
{
    s_Finish = std::move(finish);
    XSetIOErrorHandler(OnLoss);
}

} // namespace capture
