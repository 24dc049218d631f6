#include "QORV_Scene.h"

#include "QORV_Check.h"
#include "QORV_DataFileList.h"
#include "QORV_DisplaySettings.h"
#include "QORV_FlightTimeline.h"
#include "QORV_ObjectManager.h"
#include "QORV_Platform.h"
#include "QORV_ShadowMap.h"
#include "QORV_Switches.h"

#include <GL/glew.h>

namespace QORV
{

namespace
{
// The earlier revision's sun rises at this speed until the clock reaches the limit.
const double kSunriseSpeed = 0.5;
const double kSunriseSeconds = 26.0;

// The flight camera's movement keys: world units per second along its forward,
// right and up axes.
struct MovementKey
{
    Key eKey;
    float fForward;
    float fRight;
    float fUp;
};

// Cameras take their position as three numbers.
void PlaceCamera(Camera* pCamera, glm::vec3 v3Position)
{
    pCamera->SetPosition(v3Position.x, v3Position.y, v3Position.z);
}

const MovementKey kMovementKeys[] = {
    {Key::Up, 1.0f, 0.0f, 0.0f},    {Key::Down, -1.0f, 0.0f, 0.0f},  {Key::Right, 0.0f, 1.0f, 0.0f},
    {Key::Left, 0.0f, -1.0f, 0.0f}, {Key::PageUp, 0.0f, 0.0f, 1.0f}, {Key::PageDown, 0.0f, 0.0f, -1.0f},
};
} // namespace

Scene::Scene()
    : m_dTime(0.0),
      m_iMouseCentreX(DisplaySettings::MouseCentreX),
      m_iMouseCentreY(DisplaySettings::MouseCentreY),
      m_pFlightCamera(nullptr),
      m_pAstronautCamera(nullptr),
      m_pActiveCamera(nullptr),
      m_iLastSpaceState(0),
      m_iLastF1State(0),
      m_bAutoFlight(true),
      m_pSoundSystem(nullptr),
      m_pMusic(nullptr),
      m_pVaderSound(nullptr),
      m_pMusicChannel(nullptr),
      m_pVaderChannel(nullptr),
      m_pPassObserver(nullptr),
      m_pOverlayPassObserver(nullptr)
{
    Platform::SetMousePos(m_iMouseCentreX, m_iMouseCentreY);

    // The only place the depth test is enabled; it stays on for the whole run.
    glEnable(GL_DEPTH_TEST);

    m_pFlightCamera = new Camera(kFieldOfView, DisplaySettings::AspectRatio, kFlightNear, kFar);
    PlaceCamera(m_pFlightCamera, ScenePlacement::kFlightCameraStart);

    m_pAstronautCamera = new Camera(kFieldOfView, DisplaySettings::AspectRatio, kAstronautNear, kFar);
    PlaceCamera(m_pAstronautCamera, ScenePlacement::kAstronautCamera);
    m_pAstronautCamera->Yaw(180.0f);

    m_pActiveCamera = m_pFlightCamera;
    StartSound();
}

void Scene::StartSound()
{
    SoundResult fmResult = SoundSystem::Create(&m_pSoundSystem);
    QORV_CHECK_REPORTED(fmResult == FMOD_OK);
    fmResult = m_pSoundSystem->Init(32);
    QORV_CHECK_REPORTED(fmResult == FMOD_OK);
    fmResult = m_pSoundSystem->CreateStream(DataFileList::PathOf(DataFile::Sound, "music"), true, &m_pMusic);
    QORV_CHECK_REPORTED(fmResult == FMOD_OK);
    fmResult = m_pSoundSystem->PlaySound(m_pMusic, false, &m_pMusicChannel);
    QORV_CHECK_REPORTED(fmResult == FMOD_OK);
    fmResult = m_pSoundSystem->CreateSound(DataFileList::PathOf(DataFile::Sound, "breathing"), false, &m_pVaderSound);
    QORV_CHECK_REPORTED(fmResult == FMOD_OK);
    // The breathing starts paused; only the astronaut camera lets it play.
    m_pSoundSystem->PlaySound(m_pVaderSound, true, &m_pVaderChannel);
}

void Scene::RenderFrame(double dDelta)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    Direct(dDelta);
    RenderPasses();
}

void Scene::Direct(double dDelta)
{
    // The earlier revision's clock simply accumulates from the first frame on.
    if (DisplaySettings::EarlierRevision)
        m_dTime += dDelta;
    HandleModeKey();
    Switches::GetInstance()->ReadKeys();
    if (DisplaySettings::EarlierRevision || !m_bAutoFlight)
        SteerFreely(dDelta);
    else
    {
        DropFreeModeInput();
        PlayTimeline(dDelta);
    }
    SetSoundMix();

    if (DisplaySettings::EarlierRevision && m_dTime < kSunriseSeconds)
    {
        IModel* pLight = ObjectManager::GetInstance()->GetLight1();
        const glm::vec3 v3Light = pLight->GetPosition();
        pLight->SetPosition(v3Light.x, v3Light.y + static_cast<float>(kSunriseSpeed * dDelta), v3Light.z);
    }
}

void Scene::HandleModeKey()
{
    // Edge-triggered: one press toggles once however long it is held.
    if (Platform::GetKey(Key::F1) == KeyPress && m_iLastF1State == 0)
    {
        m_bAutoFlight = !m_bAutoFlight;
        // The earlier revision's clock runs on and is never reset.
        if (!DisplaySettings::EarlierRevision)
            m_dTime = 0.0;
    }
    m_iLastF1State = Platform::GetKey(Key::F1);
}

void Scene::DropFreeModeInput()
{
    // The window keeps a tapped key until it is read (sticky keys) and the pointer's
    // travel until it is parked: read and park every frame of the flight, so that
    // neither acts after F1. A key held across F1 still reads as held then, and a
    // space bar pressed during the flight is no new press.
    m_iLastSpaceState = Platform::GetKey(Key::Space);
    for (const MovementKey& movement : kMovementKeys)
        Platform::GetKey(movement.eKey);
    ParkMouse();
}

void Scene::ParkMouse()
{
    m_iMouseCentreX = DisplaySettings::MouseCentreX;
    m_iMouseCentreY = DisplaySettings::MouseCentreY;
    Platform::SetMousePos(m_iMouseCentreX, m_iMouseCentreY);
}

void Scene::SteerFreely(double dDelta)
{
    if (Platform::GetKey(Key::Space) == KeyPress && m_iLastSpaceState == 0)
        m_pActiveCamera = m_pActiveCamera == m_pFlightCamera ? m_pAstronautCamera : m_pFlightCamera;
    m_iLastSpaceState = Platform::GetKey(Key::Space);

    // The astronaut camera stays put, but the keys are read on it too, so that a tap
    // made there does not move the flight camera later.
    const float fStep = static_cast<float>(dDelta);
    for (const MovementKey& movement : kMovementKeys)
    {
        if (Platform::GetKey(movement.eKey) == KeyPress && m_pActiveCamera == m_pFlightCamera)
            m_pFlightCamera->Move(movement.fForward * fStep, movement.fRight * fStep, movement.fUp * fStep);
    }

    // Mouse look turns by the distance from the parking point, scaled by the delta.
    int iMouseX = 0;
    int iMouseY = 0;
    Platform::GetMousePos(iMouseX, iMouseY);
    const float fDelta = static_cast<float>(dDelta);
    m_pActiveCamera->Yaw(static_cast<float>(m_iMouseCentreX - iMouseX) * fDelta * 2.0f);
    m_pActiveCamera->Pitch(static_cast<float>(m_iMouseCentreY - iMouseY) * fDelta * 2.0f);
    ParkMouse();
}

void Scene::PlayTimeline(double dDelta)
{
    Camera* pCamera = m_pFlightCamera;
    if (m_dTime == 0.0)
    {
        pCamera->Reset(kFieldOfView, DisplaySettings::AspectRatio, kFlightNear, kFar);
        PlaceCamera(pCamera, ScenePlacement::kFlightCameraStart);
    }
    m_dTime += dDelta;

    const double t = m_dTime;
    for (const FlightSegment& segment : FlightTimeline::kSegments)
    {
        if (!segment.IsActive(t))
            continue;
        if (segment.Translates())
            pCamera->Translate(segment.translateX.Step(dDelta), segment.translateY.Step(dDelta),
                               segment.translateZ.Step(dDelta));
        if (!segment.pitch.IsStill())
            pCamera->Pitch(segment.pitch.Step(dDelta));
        if (!segment.yaw.IsStill())
            pCamera->Yaw(segment.yaw.Step(dDelta));
    }

    if (t > kLoopSeconds)
        m_dTime = 0.0;
}

void Scene::SetSoundMix()
{
    const bool bAstronautView = m_pActiveCamera == m_pAstronautCamera;
    m_pMusicChannel->SetVolume(bAstronautView ? 0.2f : 1.0f);
    m_pVaderChannel->SetPaused(!bAstronautView);
}

FrameContext Scene::ReadFrameContext(const FrameView& view)
{
    FrameContext frame;
    frame.iTargetWidth = DisplaySettings::Width;
    frame.iTargetHeight = DisplaySettings::Height;
    frame.view = view;
    frame.switches = Switches::GetInstance()->GetStates();
    frame.v3Light = ObjectManager::GetInstance()->GetLight1()->GetPosition();
    frame.shadow = ShadowMap::GetInstance()->GetProducts();
    return frame;
}

void Scene::RenderPasses()
{
    // The active camera's matrices and position serve every pass of the frame.
    FrameView view;
    view.v3Eye = m_pActiveCamera->GetPosition();
    view.m4View = m_pActiveCamera->GetViewMatrix();
    view.m4ViewProjection = m_pActiveCamera->GetProjectionMatrix() * view.m4View;
    m_Frame = ReadFrameContext(view);
    m_Frame.dTime = m_dTime;
    m_Frame.nFrameIndex = m_nFramesDrawn++;

    // The sky box follows the camera, so its stars stay at infinity.
    ObjectManager::GetInstance()->GetSkybox()->SetPosition(view.v3Eye);

    // The overlay times the passes while it is open; closed, nothing is timed.
    FramePassObserver* pObserver = m_pPassObserver;
    if (pObserver == nullptr && m_Frame.switches.IsOn(Switch::Overlay))
        pObserver = m_pOverlayPassObserver;
    WalkFramePasses(pObserver, [this](const FramePass& pass) { pass.pDraw(m_Frame); });
}

} // namespace QORV
