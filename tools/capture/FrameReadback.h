// Reads finished frames back without making the renderer wait: each frame's back
// buffer is copied into the next of a ring of pixel-pack buffers, and a frame is
// mapped only when the ring is full, two frames after its copy was asked for, when
// that copy is long done. The buffers are made once, before the first frame.
#pragma once

#include <GL/glew.h>

#include <cstddef>

namespace capture
{

class FrameReadback
{
public:
    static constexpr int kBuffers = 3;

    // Needs the current GL context.
    FrameReadback(int iWidth, int iHeight);
    ~FrameReadback();
    FrameReadback(const FrameReadback&) = delete;
    FrameReadback& operator=(const FrameReadback&) = delete;

    // Bytes of one frame: RGBA, bottom row first, as GL reads it.
    size_t GetFrameBytes() const { return m_nFrameBytes; }

    // Asks for the back buffer's copy into the ring's next buffer; returns that buffer's
    // slot. Only while the ring is not full.
    int Start();
    bool IsFull() const { return m_nPending == kBuffers; }
    size_t GetPending() const { return m_nPending; }

    // The oldest frame asked for and not yet read: its slot, and its pixels until
    // ReleaseOldest. Only while a frame is pending.
    int GetOldestSlot() const;
    const unsigned char* MapOldest();
    void ReleaseOldest();

private:
    int m_iWidth;
    int m_iHeight;
    size_t m_nFrameBytes;
    GLuint m_aglnBuffers[kBuffers] = {};
    int m_iNext = 0;
    size_t m_nPending = 0;
};

} // namespace capture
