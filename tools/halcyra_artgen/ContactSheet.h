// A contact sheet: every generated texture, scaled down and labelled, in one PNG.
#pragma once

#include <string>

namespace artgen
{
bool WriteContactSheet(const std::string& texturesDir, const std::string& pngPath);
}
