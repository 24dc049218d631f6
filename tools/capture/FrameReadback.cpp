/*
 * Copies the back buffer into a ring of pixel buffers and maps the copies in the order they were
 * asked for. Start fills the slot at m_iNext and counts it as pending; MapOldest and
 * ReleaseOldest, called as a pair, take the oldest slot out again.
 */
#include "FrameReadback.h"

#include "QORV_Check.h"

namespace capture
{

FrameReadback::FrameReadback(int iWidth, int iHeight)
    : m_iWidth(iWidth),
      m_iHeight(iHeight),
      m_nFrameBytes(static_cast<size_t>(iWidth) * iHeight * 4)
{
    glGenBuffers(kBuffers, m_aglnBuffers);
    for (GLuint glnBuffer : m_aglnBuffers)
    {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, glnBuffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(m_nFrameBytes), nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

// The GL context must still be current here.
FrameReadback::~FrameReadback()
{
    glDeleteBuffers(kBuffers, m_aglnBuffers);
}

int FrameReadback::Start()
{
    QORV_CHECK(!IsFull());
    const int iSlot = m_iNext;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // RGBA rows are always a multiple of four bytes, so this alignment adds no padding and a frame
    // is exactly m_nFrameBytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_aglnBuffers[iSlot]);
    // RGBA: four bytes a pixel, the layout the driver copies without converting.
    glReadPixels(0, 0, m_iWidth, m_iHeight, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    m_iNext = (m_iNext + 1) % kBuffers;
    ++m_nPending;
    return iSlot;
}

int FrameReadback::GetOldestSlot() const
{
    QORV_CHECK(m_nPending > 0);
    // With m_iNext at 0 and two pending, (0 + 3 - 2) % 3 is slot 1. Adding kBuffers keeps the sum
    // from going negative.
    return (m_iNext + kBuffers - static_cast<int>(m_nPending)) % kBuffers;
}

const unsigned char* FrameReadback::MapOldest()
{
    // The buffer stays bound after this, because ReleaseOldest unmaps whatever is bound.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_aglnBuffers[GetOldestSlot()]);
    const void* pPixels = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(m_nFrameBytes),
                                           GL_MAP_READ_BIT);
    QORV_CHECK(pPixels != nullptr);
    return static_cast<const unsigned char*>(pPixels);
}

void FrameReadback::ReleaseOldest()
{
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    --m_nPending;
}

} // namespace capture
