// The application icon for the desktop's menu: the earth in the sun's light against
// black space, a glare where the sun stands, in a rounded square.
#pragma once

#include <string>

namespace artgen
{
// Writes the 256 x 256 RGBA icon as a PNG; the same bytes on every run.
bool WriteIcon(const std::string& pngPath);
} // namespace artgen
