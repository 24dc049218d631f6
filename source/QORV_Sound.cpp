// A loaded sound: either music streamed from its file while it plays, or a sample
// decoded whole into memory. Nothing is ever freed: sounds live until the process ends.
#include "QORV_Sound.h"

namespace QORV
{

Sound::Sound(Mix_Music* pMusic, bool bLoop, const char* pPath)
    : m_pMusic(pMusic),
      m_pChunk(nullptr),
      m_bLoop(bLoop),
      m_sPath(pPath)
{
}

Sound::Sound(Mix_Chunk* pChunk, bool bLoop, const char* pPath)
    : m_pMusic(nullptr),
      m_pChunk(pChunk),
      m_bLoop(bLoop),
      m_sPath(pPath)
{
}

} // namespace QORV
