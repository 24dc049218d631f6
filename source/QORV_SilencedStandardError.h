// Standard error pointed at /dev/null for as long as the object lives, then given back.
// Decoder libraries print their own notes straight to descriptor 2 (libmpg123's
// "Warning: Xing stream size off ...", ModPlug's lines): around a call into them the
// program says what failed in its own words instead.
#pragma once

namespace QORV
{

class SilencedStandardError
{
public:
    SilencedStandardError();
    ~SilencedStandardError();
    SilencedStandardError(const SilencedStandardError&) = delete;
    SilencedStandardError& operator=(const SilencedStandardError&) = delete;

private:
    int m_iKeptDescriptor; // the real standard error, or -1 when nothing was silenced
};

} // namespace QORV
