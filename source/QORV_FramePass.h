// The passes of a frame, and the one list that gives their order. The scene walks
// it to draw a frame; whoever wants to see the frame pass by pass (a benchmark, an
// on-screen timer) is told where each pass begins and ends.
#pragma once

namespace QORV
{

enum class FramePass
{
    CubeMap,   // the visor's surroundings, six faces from its reflection centre
    ShadowMap, // the shadow casters' depth, seen from the light
    Scene,     // the lit scene into the off-screen scene target
    Visor,     // the mirroring visor over it
    Bloom,     // bright pass, blur and blend
    Flares,    // sun and lens flares, where the sun is on screen
    Present    // the finished image into the window
};

constexpr int FramePassCount = 7;

constexpr FramePass FramePassOrder[FramePassCount] = {FramePass::CubeMap, FramePass::ShadowMap, FramePass::Scene,
                                                      FramePass::Visor,   FramePass::Bloom,     FramePass::Flares,
                                                      FramePass::Present};

// A short lower-case name: "cube_map", "shadow_map", "scene", "visor", ...
constexpr const char* GetFramePassName(FramePass ePass)
{
    constexpr const char* kNames[FramePassCount] = {"cube_map", "shadow_map", "scene",  "visor",
                                                    "bloom",    "flares",     "present"};
    return kNames[static_cast<int>(ePass)];
}

// Told where each pass of a frame begins and ends, in the frame's order.
class FramePassObserver
{
public:
    virtual void OnPassBegin(FramePass ePass) = 0;
    virtual void OnPassEnd(FramePass ePass) = 0;

protected:
    ~FramePassObserver() = default;
};

// Draws a frame: renderPass(ePass) for every pass in order, the observer (if any)
// told around each.
template <typename RenderPassFunction>
void WalkFramePasses(FramePassObserver* pObserver, RenderPassFunction renderPass)
{
    for (FramePass ePass : FramePassOrder)
    {
        if (pObserver != nullptr)
            pObserver->OnPassBegin(ePass);
        renderPass(ePass);
        if (pObserver != nullptr)
            pObserver->OnPassEnd(ePass);
    }
}

} // namespace QORV
