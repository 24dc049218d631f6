// The program's start-up, from nothing to a constructed scene: large pages, the data
// folder, the sound driver, where time and input come from, then the window with its
// context, the GL entry points, the captured cursor, the textures, the models, the
// shadow map and the scene, in that order. Every executable that runs the program's
// world starts through Launch, saying only what differs for it.
#pragma once

#include "QORV_Clock.h"
#include "QORV_InputSource.h"
#include "QORV_Scene.h"

namespace QORV
{

// What an executable changes about the program's own start; the defaults are the program's.
struct LaunchSettings
{
    const char* pTitle = nullptr;  // the window's title; nullptr: the program's, with the GL version
    bool bSilentAudio = false;     // SDL's silent driver, unless SDL_AUDIODRIVER already names one
    InputSource* pInput = nullptr; // keys and mouse; nullptr: the window's
    Clock* pClock = nullptr;       // the frame loop's time; nullptr: the window's timer
    bool bWindowOpen = false;      // the caller's window and context are current already

    // A tool that plays the flight itself: silent audio and the given scripted input.
    static LaunchSettings Scripted(const char* pTitle, InputSource* pInput)
    {
        LaunchSettings settings;
        settings.pTitle = pTitle;
        settings.bSilentAudio = true;
        settings.pInput = pInput;
        return settings;
    }
};

class Startup
{
public:
    // Runs on large pages (by starting the process again with argv where needed),
    // enters the data folder, sets the sound driver, the input and the clock, then
    // Start (or only LoadWorld and the scene in a window that is open already).
    // Without a data folder it returns nullptr, having said where it looked. Without
    // argv the process and its working directory are the caller's: it runs in place.
    static Scene* Launch(char** argv, const LaunchSettings& settings = LaunchSettings());

    // Opens the build's window and loads the GL entry points. Without a title the
    // window is named as the program names it, with the context's version. The
    // window is full screen where the build is, unless bWindowed asks for a window.
    static void OpenWindow(const char* pTitle = nullptr, bool bWindowed = false);

    // Everything the frames draw, for a context that is already current.
    static void LoadWorld();

    // Whether HALCYRA_REDRAW_ALL asks for every pass to be drawn whole every frame
    // (1/0, true/false, yes/no, on/off); any other value is said in one warning line.
    static bool RedrawAllRequested();

    // OpenWindow, LoadWorld, then the scene, which lives until the process ends.
    static Scene* Start(const char* pTitle = nullptr);

    // One frame as the window shows it: the scene's frame, then the overlay over the
    // finished image while it is switched on.
    static void DrawFrame(Scene& scene, double dDelta);
};

} // namespace QORV
