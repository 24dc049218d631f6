// A contact sheet: every generated texture, scaled down and labelled, in one PNG.
#pragma once

#include <string>

namespace artgen
{
// Tiles every texture of the list of data files, read from under root. Writes
// nothing when a texture cannot be read; false with the problem in one clause.
bool WriteContactSheet(const std::string& root, const std::string& pngPath, std::string& problem);
} // namespace artgen
