// The program's start-up, repeated for the capture tool and the benchmark so that
// they drive the scene exactly as the program does: window, GL entry points, the
// texture and object managers and the shadow map, in the entry point's order.
#pragma once

#include "QORV_Scene.h"

namespace QORV::Tools
{

// Opens the build's window (titled pTitle) and creates everything up to the Scene,
// which it returns. Ends the process, as the program would, when a step fails.
Scene* StartProgram(const char* pTitle);

// Silent audio unless the caller chose a driver: tools must not need a sound card.
void UseDummyAudioUnlessSet();

} // namespace QORV::Tools
