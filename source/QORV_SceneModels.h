// The scene's models as one table: each row names a model of the list of data files,
// the texture sets of its meshes, where it stands, how it is drawn and whether it
// casts a shadow. The object manager loads, places and draws from it; a new model is
// a row here (and its files in the list of data files).
#pragma once

#include "QORV_ScenePlacement.h"

#include <iterator>

namespace QORV
{

// How a model is shaded in the lit scene and the cube faces.
enum class SceneDraw
{
    Lit,           // light, shadows and parallax (the near models)
    Unlit,         // its texture carries the light (far away)
    UnlitUnderAir, // unlit, under the air's glow while the atmosphere is on (the earth)
};

struct SceneMeshTextures
{
    unsigned int nMesh;
    const char* pSet; // a texture set of the list of data files; "default" for the four defaults
};

struct SceneModel
{
    const char* pName;     // the model's name in the list of data files
    const char* pTextures; // every mesh's set, or nullptr for the defaults
    // Sets for single meshes, given after the whole model's, in this order.
    SceneMeshTextures aMeshTextures[4];
    int iMeshTextureCount;
    ScenePlacement::Model placement;
    SceneDraw eDraw;
    bool bCastsShadow;
    int iMirroredMesh; // the mesh drawn as a mirror over the lit scene, or -1
};

struct SceneModels
{
    // Drawn in this order from front to back (the other way from back to front): the
    // suit and the capsule first, so that the costly pixels behind them fail the depth
    // test before they are shaded.
    static inline const SceneModel kModels[] = {
        // "default" names no texture: meshes 0 and 2 fall back to the four defaults.
        {"astronaut",
         "astronaut",
         {{0, "default"}, {2, "default"}},
         2,
         ScenePlacement::kAstronaut,
         SceneDraw::Lit,
         true,
         static_cast<int>(ScenePlacement::kVisorMesh)},
        // Mesh 3 is given its textures before mesh 2: the order of the capsule's parts.
        {"capsule",
         nullptr,
         {{0, "hull15"}, {1, "hull15"}, {3, "container14"}, {2, "container16"}},
         4,
         ScenePlacement::kCapsule,
         SceneDraw::Lit,
         true,
         -1},
        {"earth", "earth", {}, 0, ScenePlacement::kEarth, SceneDraw::UnlitUnderAir, true, -1},
        {"moon", "moon", {}, 0, ScenePlacement::kMoon, SceneDraw::Unlit, true, -1},
    };
    static constexpr int kCount = static_cast<int>(std::size(kModels));
};

} // namespace QORV
