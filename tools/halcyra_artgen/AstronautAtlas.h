// The astronaut's one texture set is an atlas: each part of the suit maps its
// texture coordinates into the region made for it. Regions tile along u, so a
// part wrapped round once shows no seam.
#pragma once

#include "Mesh.h"

namespace artgen
{

inline const UVRect kAtlasFabric{{0.0f, 0.0f}, {0.5f, 0.5f}}; // quilted suit cloth
inline const UVRect kAtlasShell{{0.5f, 0.0f}, {1.0f, 0.5f}};  // hard white shell
inline const UVRect kAtlasRing{{0.0f, 0.5f}, {0.5f, 0.75f}};  // anodised metal rings
inline const UVRect kAtlasBoot{{0.0f, 0.75f}, {0.5f, 1.0f}};  // boot rubber
inline const UVRect kAtlasPanel{{0.5f, 0.5f}, {1.0f, 1.0f}};  // chest control panel

} // namespace artgen
