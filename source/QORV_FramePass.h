// The passes of a frame as one table: each row names a pass, says how the program
// draws it and how the benchmark's floor draws it, and its place in the table is its
// order in the frame. The scene walks the table to draw a frame; whoever wants to see
// the frame pass by pass (a benchmark, an on-screen timer) is told where each pass
// begins and ends. A new pass is one row here and its own files.
#pragma once

#include <iterator>

namespace QORV
{

struct FrameContext;

// What the benchmark's floor draws for a pass: the same meshes into the same kind of
// target with a pass-through shader pair.
enum class FloorDraw
{
    CubeFaces,      // every lit model six times, into a cube map of its own
    ShadowCasters,  // the lit models' depth from the light, into a shadow map of its own
    SceneModels,    // the sky box and the lit models, into the scene target
    MirroredMeshes, // the astronaut's mirroring meshes once more
    BloomChain,     // the five screen quads of the bloom chain
    FlareSprites,   // the flare sprites, where the program drew them (the sun was on screen)
    FinishedImage   // the finished target copied into the window
};

// The program's draw of each pass, given the frame's record.
void DrawCubeMapPass(FrameContext& frame);
void DrawShadowMapPass(FrameContext& frame);
void DrawScenePass(FrameContext& frame);
void DrawVisorPass(FrameContext& frame);
void DrawBloomPass(FrameContext& frame);
void DrawFlaresPass(FrameContext& frame);
void DrawPresentPass(FrameContext& frame);

struct FramePass
{
    // Every field is given: a row without its draw or its floor does not compile.
    constexpr FramePass(int iPassId, const char* pPassName, void (*pPassDraw)(FrameContext& frame),
                        FloorDraw eFloorDraw)
        : iId(iPassId),
          pName(pPassName),
          pDraw(pPassDraw),
          eFloor(eFloorDraw)
    {
    }

    int iId;           // its row in the table, which is its place in the frame
    const char* pName; // short and lower case: the overlay's, the benchmark's and its report's
    void (*pDraw)(FrameContext& frame);
    FloorDraw eFloor;
};

inline constexpr FramePass kFramePasses[] = {
    {0, "cube_map", DrawCubeMapPass, FloorDraw::CubeFaces},         // the visor's surroundings, six faces
    {1, "shadow_map", DrawShadowMapPass, FloorDraw::ShadowCasters}, // the casters' depth, seen from the light
    {2, "scene", DrawScenePass, FloorDraw::SceneModels},            // the lit scene into the scene target
    {3, "visor", DrawVisorPass, FloorDraw::MirroredMeshes},         // the mirroring visor over it
    {4, "bloom", DrawBloomPass, FloorDraw::BloomChain},             // bright pass, blur and blend
    {5, "flares", DrawFlaresPass, FloorDraw::FlareSprites},         // sun and lens flares, where the sun is on screen
    {6, "present", DrawPresentPass, FloorDraw::FinishedImage},      // the finished image into the window
};

constexpr int FramePassCount = static_cast<int>(std::size(kFramePasses));

namespace FramePassTable
{
constexpr bool SameName(const char* pA, const char* pB)
{
    while (*pA != '\0' && *pA == *pB)
        ++pA, ++pB;
    return *pA == *pB;
}

// Every row is its own place, named, and named once.
constexpr bool IsWhole()
{
    for (int i = 0; i < FramePassCount; ++i)
    {
        const FramePass& pass = kFramePasses[i];
        if (pass.iId != i || pass.pName == nullptr || pass.pName[0] == '\0')
            return false;
        for (int j = 0; j < i; ++j)
            if (SameName(kFramePasses[j].pName, pass.pName))
                return false;
    }
    return true;
}
} // namespace FramePassTable

static_assert(FramePassCount > 0 && FramePassTable::IsWhole(),
              "every pass row holds its own place as its id and a name of its own");

// Told where each pass of a frame begins and ends, in the frame's order.
class FramePassObserver
{
public:
    virtual void OnPassBegin(const FramePass& pass) = 0;
    virtual void OnPassEnd(const FramePass& pass) = 0;

protected:
    ~FramePassObserver() = default;
};

// Draws a frame: drawPass(pass) for every row in order, the observer (if any) told
// around each.
template <typename DrawPassFunction>
void WalkFramePasses(FramePassObserver* pObserver, DrawPassFunction drawPass)
{
    for (const FramePass& pass : kFramePasses)
    {
        if (pObserver != nullptr)
            pObserver->OnPassBegin(pass);
        drawPass(pass);
        if (pObserver != nullptr)
            pObserver->OnPassEnd(pass);
    }
}

} // namespace QORV
