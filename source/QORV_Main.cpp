// The entry point: starts the program (window, GL entry points, textures, models,
// shadow map, scene), then runs the frame loop until Escape. Everything lives until
// the process ends.
#include "QORV_DataFolder.h"
#include "QORV_LargePages.h"
#include "QORV_Platform.h"
#include "QORV_Scene.h"
#include "QORV_Startup.h"

#include <cstdlib>

using namespace QORV;

int main(int, char** argv)
{
    LargePages::Request(argv);
    if (!DataFolder::Enter())
        return EXIT_FAILURE;
    Scene& scene = *Startup::Start();

    // Events that arrived while loading (an early Escape, say) are seen before the first frame.
    Platform::PollEvents();

    // The first delta is the gap between two timer reads: nothing moves in frame one.
    const double dStart = Platform::GetTime();
    double dPrevious = Platform::GetTime();
    double dDelta = dPrevious - dStart;
    while (Platform::GetKey(Key::Escape) != KeyPress)
    {
        scene.RenderFrame(dDelta);
        Platform::SwapBuffers();
        const double dNow = Platform::GetTime();
        dDelta = dNow - dPrevious;
        dPrevious = dNow;
    }
    return 0;
}
