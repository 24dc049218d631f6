// The four roles a texture plays on a mesh. The values are fixed: callers pass them
// as numbers, and the texture manager and the textured model index their tables by them.
#pragma once

namespace QORV
{

enum TextureKind
{
    Color = 0,
    Normal = 1,
    Specular = 2,
    Bump = 3
};

} // namespace QORV
