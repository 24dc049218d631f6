// MP3 music decoded whole once, quietly, before it is played. SDL_mixer's decoder
// (libmpg123) skips over damaged frames while it plays and says so on standard error
// in its own words, over several lines and in the middle of the run; decoded here
// first, without the decoder's notes and without its resync, a break in the frames
// is found at load and said once, in the program's words.
#pragma once

#include <string>

namespace QORV
{

class Mp3Check
{
public:
    // Empty when every frame decodes up to the end of the file (a file cut short at
    // the end plays what it holds); else the reason, as "its MP3 frames break off at
    // 1.25 s".
    static std::string ProblemOf(const char* pPath);
};

} // namespace QORV
