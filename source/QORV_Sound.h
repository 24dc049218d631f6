// A loaded sound: either music streamed from its file while it plays, or a sample
// decoded whole into memory. SDL_mixer plays the two through different calls, so the
// sound keeps which one it is together with whether it loops.
#pragma once

#include <string>

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace QORV
{

class Sound
{
public:
    Sound(Mix_Music* pMusic, bool bLoop, const char* pPath);
    Sound(Mix_Chunk* pChunk, bool bLoop, const char* pPath);

    bool IsStream() const { return m_pMusic != nullptr; }
    Mix_Music* GetMusic() const { return m_pMusic; }
    Mix_Chunk* GetChunk() const { return m_pChunk; }
    // The file it came from, for messages about it.
    const std::string& GetPath() const { return m_sPath; }

    // SDL_mixer's loop count: -1 repeats for ever, 0 plays once.
    int GetLoopCount() const { return m_bLoop ? -1 : 0; }

private:
    Mix_Music* m_pMusic;
    Mix_Chunk* m_pChunk;
    bool m_bLoop;
    std::string m_sPath;
};

} // namespace QORV
