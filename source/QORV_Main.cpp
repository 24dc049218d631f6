// The entry point: reads the command line, then starts the program (window, GL entry
// points, textures, models, shadow map, scene) and runs its frame loop until Escape.
// Everything lives until the process ends.
#include "QORV_CommandLine.h"
#include "QORV_DisplaySettings.h"
#include "QORV_Startup.h"
#include "QORV_Switches.h"

#include <cstdlib>
#include <string>

using namespace QORV;

namespace
{

std::string Summary()
{
    return std::string("Halcyra, a real-time 3D demo in OpenGL 3.3 (") + DisplaySettings::BuildName +
           "): " + std::to_string(DisplaySettings::Width) + " x " + std::to_string(DisplaySettings::Height) +
           (DisplaySettings::Fullscreen ? ", full screen" : ", in a window") +
           (DisplaySettings::EarlierRevision ? ", the earlier revision of the scene direction." : ".");
}

// The switch keys and their names from the switches' own table.
std::string Notes()
{
    const Switch eLast = static_cast<Switch>(SwitchCount - 1);
    return std::string("Keys: Escape ends; F1 switches between the automatic flight and free mode; in free mode\n"
                       "Space switches cameras, the arrow keys, Page Up, Page Down and the mouse steer; ") +
           Switches::GetKeyName(Switch::Overlay) + " shows\nthe overlay; " + Switches::GetKeyName(Switch::Shadows) +
           " to " + Switches::GetKeyName(eLast) + " switch " + Switches::ListNames({Switch::Overlay}) +
           ".\n"
           "It reads shader/ and resources/ from the working directory, else from ../share/halcyra\n"
           "beside the executable, else, for a program in the build tree, from the project folder;\n"
           "a folder other than the working directory is named on standard error.\n"
           "HALCYRA_REDRAW_ALL=1 draws every pass whole in every frame.";
}

} // namespace

int main(int argc, char** argv)
{
    CommandLine commandLine(argv[0], Summary());
    commandLine.AddNotes(Notes());
    const int iStatus = commandLine.Parse(argc, argv);
    if (iStatus != CommandLine::Proceed)
        return iStatus;

    return Startup::Launch(argv, LaunchSettings(), FrameLoop()) ? 0 : EXIT_FAILURE;
}
