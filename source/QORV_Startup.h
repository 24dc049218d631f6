// The program's start-up, from nothing to a constructed scene: large pages, the data
// folder, the sound driver, where time and input come from, then the window with its
// context, the GL entry points, the captured cursor, the textures, the models, the
// shadow map and the scene, in that order. Every executable that runs the program's
// world starts through Launch, saying only what differs for it.
#pragma once

#include "QORV_Clock.h"
#include "QORV_InputSource.h"
#include "QORV_Scene.h"

#include <functional>

namespace QORV
{

// How far a launch goes: a test may want only the window and its context, or the
// world loaded into it, without a scene.
enum class LaunchStage
{
    Window,
    World,
    Scene
};

// What an executable changes about the program's own start; the defaults are the program's.
struct LaunchSettings
{
    const char* pTitle = nullptr;  // the window's title; nullptr: the program's, with the GL version
    bool bSilentAudio = false;     // SDL's silent driver, unless SDL_AUDIODRIVER already names one
    InputSource* pInput = nullptr; // keys and mouse; nullptr: the window's
    Clock* pClock = nullptr;       // the frame loop's time; nullptr: the window's timer
    bool bWindowed = false;        // a window even where the build is full screen
    LaunchStage eUpTo = LaunchStage::Scene;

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

// What an executable's frame loop does that the program's does not. The loop draws a
// frame with step, then shows it, until isDone says so.
struct FrameLoop
{
    // Asked before each frame; the program's ends when Escape is pressed.
    std::function<bool(Scene& scene)> isDone;
    // One frame, dDelta seconds after the last: the program's is Startup::DrawFrame.
    std::function<void(Scene& scene, double dDelta)> step;
    // The time every frame moves the flight on; 0: the clock's time since the last frame
    // (which is 0 in the first frame, so that nothing moves in it).
    double dFixedStep = 0.0;
};

class Startup
{
public:
    // Runs on large pages (by starting the process again with argv where needed),
    // enters the data folder, sets the sound driver, then opens the window (once per
    // process), loads the world and makes the scene, as far as settings.eUpTo asks.
    // The input and the clock are installed just before the scene. Without a data
    // folder or a window it returns nullptr, having said why; short of the scene it
    // returns nullptr too. Without argv the process and its working directory are the
    // caller's: it runs in place.
    static Scene* Launch(char** argv, const LaunchSettings& settings = LaunchSettings());

    // Launch, then the frame loop until it ends; false when the launch found no data.
    static bool Launch(char** argv, const LaunchSettings& settings, const FrameLoop& loop);

    // Whether HALCYRA_REDRAW_ALL asks for every pass to be drawn whole every frame
    // (1/0, true/false, yes/no, on/off); any other value is said in one warning line.
    static bool RedrawAllRequested();

    // One frame as the window shows it: the scene's frame, then the overlay over the
    // finished image while it is switched on.
    static void DrawFrame(Scene& scene, double dDelta);

private:
    // Opens the build's window and loads the GL entry points. Without a title the
    // window is named as the program names it, with the context's version. The
    // window is full screen where the build is, unless bWindowed asks for a window.
    // False when there is no display or no 3.3 context, having said so in one line.
    static bool OpenWindow(const char* pTitle, bool bWindowed);

    // Everything the frames draw, for a context that is already current.
    static void LoadWorld();
};

} // namespace QORV
