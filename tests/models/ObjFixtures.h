// OBJ files written by the tests themselves, small enough to reason about by hand.
#pragma once

#include <string>

namespace QORV::Test
{

// A fresh directory under /tmp for the calling test.
std::string MakeModelDir();
std::string WriteText(const std::string& path, const std::string& text);

// One triangle over the lower-left half of clip space, with texture coordinates.
std::string OneTriangleObj();
// The same triangle without texture coordinates.
std::string OneTriangleWithoutTexCoordsObj();
// nMeshes objects of one textured triangle each, in order.
std::string ManyMeshesObj(unsigned int nMeshes);

} // namespace QORV::Test
