#include "QORV_Mp3Check.h"

#ifndef __EMSCRIPTEN__
#include <mpg123.h>

#include <cstdio>
#include <memory>
#include <vector>
#endif

namespace QORV
{

#ifdef __EMSCRIPTEN__
// Never asked in the browser, whose page decodes the music itself; there is no libmpg123.
std::string Mp3Check::ProblemOf(const char* /*pPath*/)
{
    return "";
}
#else
std::string Mp3Check::ProblemOf(const char* pPath)
{
    // mpg123_init is needed once per process before libmpg123 1.27; later it does nothing.
    static const int s_iInit = mpg123_init();
    if (s_iInit != MPG123_OK)
        return "";
    int iError = MPG123_OK;
    const std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> pDecoder(mpg123_new(nullptr, &iError),
                                                                            mpg123_delete);
    if (pDecoder == nullptr)
        return "";
    // Quiet: the decoder's own notes are what this check replaces. No resync: a frame
    // header where none belongs is the damage itself, not something to skip over.
    mpg123_param(pDecoder.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_RESYNC, 0.0);
    if (mpg123_open(pDecoder.get(), pPath) != MPG123_OK)
        return "";
    std::vector<unsigned char> vBuffer(64 * 1024);
    size_t nDone = 0;
    int iResult = MPG123_OK;
    do
        iResult = mpg123_read(pDecoder.get(), vBuffer.data(), vBuffer.size(), &nDone);
    while (iResult == MPG123_OK || iResult == MPG123_NEW_FORMAT);
    std::string problem;
    if (iResult != MPG123_DONE)
    {
        long lRate = 0;
        int iChannels = 0, iEncoding = 0;
        mpg123_getformat(pDecoder.get(), &lRate, &iChannels, &iEncoding);
        const double dSeconds = lRate > 0 ? static_cast<double>(mpg123_tell(pDecoder.get())) / lRate : 0.0;
        char acSeconds[32];
        std::snprintf(acSeconds, sizeof acSeconds, "%.2f s", dSeconds);
        problem = std::string("its MP3 frames break off at ") + acSeconds;
    }
    mpg123_close(pDecoder.get());
    return problem;
}
#endif

} // namespace QORV
