// Result codes of the sound layer. Every operation that can fail returns one, after
// a line on standard error that names what failed and why; the caller then ends the
// program with nothing added.
#pragma once

namespace QORV
{

// The codes are named as the scene's checks name them ("fmResult == FMOD_OK").
enum SoundResult
{
    FMOD_OK = 0,
    FMOD_ERR_INITIALIZATION,
    FMOD_ERR_OUTPUT_INIT,
    FMOD_ERR_FILE_NOTFOUND,
    FMOD_ERR_FILE_BAD,
    FMOD_ERR_INVALID_PARAM
};

} // namespace QORV
