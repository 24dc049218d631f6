// The per-frame director: reads keys and mouse, switches modes and cameras, plays
// the scripted 80-second flight, sets the sound mix, and walks the table of render
// passes in its order. It draws nothing itself.
#pragma once

#include "QORV_Camera.h"
#include "QORV_FlightTimeline.h"
#include "QORV_FrameContext.h"
#include "QORV_FramePass.h"
#include "QORV_ScenePlacement.h"
#include "QORV_Sound.h"
#include "QORV_SoundChannel.h"
#include "QORV_SoundSystem.h"

namespace QORV
{

class Scene
{
public:
    // The cameras' lens, as the placement table gives it.
    static constexpr float kFieldOfView = ScenePlacement::kFieldOfView;
    static constexpr float kFlightNear = ScenePlacement::kFlightNear;
    static constexpr float kAstronautNear = ScenePlacement::kAstronautNear;
    static constexpr float kFar = ScenePlacement::kFar;
    // The scripted flight's length; it starts again after it.
    static constexpr double kLoopSeconds = FlightTimeline::kLoopSeconds;
    // The tools that play the flight themselves step it at 30 frames a second.
    static constexpr int kScriptedFramesPerSecond = 30;
    static constexpr double kScriptedStep = 1.0 / kScriptedFramesPerSecond;
    static constexpr int kLoopFrames = static_cast<int>(kLoopSeconds) * kScriptedFramesPerSecond;

    Scene();

    // One frame: clear, direct (input, mode, timeline, sound), render.
    void RenderFrame(double dDelta);

    // The two halves of a frame after the clear. Direction alone moves the timeline
    // exactly as whole frames would, without drawing.
    void Direct(double dDelta);
    void RenderPasses();

    // The record a frame seen through view begins with: the target size, the switches,
    // the light and the shadow map as they stand now; the other products' slots empty.
    // It creates nothing.
    static FrameContext ReadFrameContext(const FrameView& view);
    // The record of the last frame drawn, with what its passes produced.
    const FrameContext& GetFrame() const { return m_Frame; }

    // Told where each pass begins and ends; nullptr (the default) for nobody.
    void SetPassObserver(FramePassObserver* pObserver) { m_pPassObserver = pObserver; }
    // Told instead, while the overlay is switched on and nobody else is told (the overlay's timer).
    void SetOverlayPassObserver(FramePassObserver* pObserver) { m_pOverlayPassObserver = pObserver; }

    double GetTime() const { return m_dTime; }
    bool IsAutoFlight() const { return m_bAutoFlight; }
    Camera* GetFlightCamera() const { return m_pFlightCamera; }
    Camera* GetAstronautCamera() const { return m_pAstronautCamera; }
    Camera* GetActiveCamera() const { return m_pActiveCamera; }
    SoundChannel* GetMusicChannel() const { return m_pMusicChannel; }
    SoundChannel* GetVaderChannel() const { return m_pVaderChannel; }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

private:
    void HandleModeKey();
    void DropFreeModeInput();
    void ParkMouse();
    void SteerFreely(double dDelta);
    void PlayTimeline(double dDelta);
    void SetSoundMix();
    void StartSound();

    double m_dTime;
    int m_iMouseCentreX;
    int m_iMouseCentreY;
    Camera* m_pFlightCamera;
    Camera* m_pAstronautCamera;
    Camera* m_pActiveCamera;
    int m_iLastSpaceState;
    int m_iLastF1State;
    bool m_bAutoFlight;
    SoundSystem* m_pSoundSystem;
    Sound* m_pMusic;
    Sound* m_pVaderSound;
    SoundChannel* m_pMusicChannel;
    SoundChannel* m_pVaderChannel;
    FramePassObserver* m_pPassObserver;
    FramePassObserver* m_pOverlayPassObserver;
    FrameContext m_Frame;
    unsigned int m_nFramesDrawn = 0;
};

} // namespace QORV
