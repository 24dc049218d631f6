// The program's start-up, from nothing to a constructed scene: the window with its
// context, the GL entry points, the captured cursor, the textures, the models, the
// shadow map and the scene, in that order. The entry point, the tools and the tests
// that start the program in-process all come through here.
#pragma once

#include "QORV_Scene.h"

namespace QORV
{

class Startup
{
public:
    // Opens the build's window and loads the GL entry points. Without a title the
    // window is named as the program names it, with the context's version.
    static void OpenWindow(const char* pTitle = nullptr);

    // Everything the frames draw, for a context that is already current.
    static void LoadWorld();

    // Whether HALCYRA_REDRAW_ALL asks for every pass to be drawn whole every frame
    // (1/0, true/false, yes/no, on/off); any other value is said in one warning line.
    static bool RedrawAllRequested();

    // OpenWindow, LoadWorld, then the scene, which lives until the process ends.
    static Scene* Start(const char* pTitle = nullptr);
};

} // namespace QORV
