/*
 * Encodes pictures and sound to H.264 and AAC and writes them to one file, on a thread of its own.
 * The calling thread fills the frame that NextFree gives and passes it on with Submit; Run encodes
 * the frames in the same order. The two share a ring of frames, whose count and flags m_Mutex
 * guards and whose changes m_Changed announces. Open comes first and Finish last: Finish lets the
 * thread empty the ring, drains the encoders and gives the file its final name. The first problem
 * met is kept, and a video that was not finished is removed.
 */
#include "VideoEncoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace capture
{

namespace
{

// Frames on their way at once: one being filled, one being encoded, one waiting.
const size_t kFramesInFlight = 3;

// x264's speed for the quality asked: "veryfast" keeps the encoder well behind the
// renderer on two cores, and at a constant rate factor only the file grows for it.
const char* const kPreset = "veryfast";

std::string Said(int iError)
{
    char acText[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(iError, acText, sizeof(acText));
    return acText;
}

bool EndsWith(const std::string& text, const char* pEnd)
{
    const size_t nEnd = std::strlen(pEnd);
    // The size must be greater, not equal, so a bare ".mp4" with no name before it is refused. The
    // comparison is exact, so ".MP4" is not recognised either.
    return text.size() > nEnd && text.compare(text.size() - nEnd, nEnd, pEnd) == 0;
}

// Opens the encoder and gives its stream the encoder's parameters and time base.
int StartEncoder(AVCodecContext* pCodec, const AVCodec* pEncoder, AVStream* pStream)
{
    int iError = avcodec_open2(pCodec, pEncoder, nullptr);
    // Only after opening does the encoder have its final parameters, among them the headers that
    // the container stores.
    if (iError >= 0)
        iError = avcodec_parameters_from_context(pStream->codecpar, pCodec);
    pStream->time_base = pCodec->time_base;
    return iError;
}

} // namespace

const char* VideoEncoder::ContainerFor(const std::string& path)
{
    if (EndsWith(path, ".mp4"))
        return "mp4";
    if (EndsWith(path, ".mkv"))
        return "matroska";
    return nullptr;
}

// Without a Finish the thread still encodes what is queued before it ends; then Close removes the
// unfinished file.
VideoEncoder::~VideoEncoder()
{
    if (m_Thread.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bClosing = true;
        }
        m_Changed.notify_all();
        m_Thread.join();
    }
    Close();
}

// The path must have an ending that ContainerFor knows, since its result is used here without a
// check. On failure the pieces already made stay until Finish or the destructor calls Close.
bool VideoEncoder::Open(const VideoSettings& settings, std::string& problem)
{
    m_Settings = settings;
    // The video grows under this name and is renamed only when complete, so no half-written file
    // ever carries the final name.
    m_PartPath = settings.path + ".part";
    // The encoders' notes would break the progress line; their errors are said here.
    av_log_set_level(AV_LOG_ERROR);
    const int iError = avformat_alloc_output_context2(&m_pFormat, nullptr, ContainerFor(settings.path), nullptr);
    if (iError < 0)
        return Fail(problem = "cannot make a " + std::string(ContainerFor(settings.path)) + " file: " + Said(iError));
    if (!OpenVideo(problem) || (settings.iSampleRate > 0 && !OpenSound(problem)))
        return Fail(problem);
    // "file:" keeps a name with a colon from being read as another protocol.
    const int iOpen = avio_open(&m_pFormat->pb, ("file:" + m_PartPath).c_str(), AVIO_FLAG_WRITE);
    if (iOpen < 0)
        return Fail(problem = "cannot write " + m_PartPath + ": " + Said(iOpen));
    // From here on Close deletes the part file. Set any earlier, a failed open could cost a file
    // that this run did not create.
    m_bFileOpen = true;
    const int iHeader = avformat_write_header(m_pFormat, nullptr);
    if (iHeader < 0)
        return Fail(problem = "cannot write " + m_PartPath + ": " + Said(iHeader));

    m_pPacket = av_packet_alloc();
    // Sized once, before the thread starts: both threads hold pointers into these frames, which a
    // later resize would break.
    m_vFrames.resize(kFramesInFlight);
    for (Frame& frame : m_vFrames)
    {
        frame.vPicture.resize(static_cast<size_t>(settings.iWidth) * settings.iHeight * 4);
        frame.vSound.resize(static_cast<size_t>(settings.iSampleFrames) * 2);
    }
    // Started last, when everything that Run and Encode use is in place.
    m_Thread = std::thread(&VideoEncoder::Run, this);
    return true;
}

bool VideoEncoder::OpenVideo(std::string& problem)
{
    const AVCodec* pCodec = avcodec_find_encoder_by_name("libx264");
    if (pCodec == nullptr)
        return Fail(problem = "this FFmpeg has no libx264 encoder");
    m_pVideoStream = avformat_new_stream(m_pFormat, nullptr);
    m_pVideoCodec = avcodec_alloc_context3(pCodec);
    m_pVideoCodec->width = m_Settings.iWidth;
    m_pVideoCodec->height = m_Settings.iHeight;
    m_pVideoCodec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so a picture's timestamp is simply its number.
    m_pVideoCodec->time_base = AVRational{1, m_Settings.iFramesPerSecond};
    m_pVideoCodec->framerate = AVRational{m_Settings.iFramesPerSecond, 1};
    // The frames are sRGB; their conversion below uses BT.709's weights, and says so.
    m_pVideoCodec->colorspace = AVCOL_SPC_BT709;
    m_pVideoCodec->color_primaries = AVCOL_PRI_BT709;
    m_pVideoCodec->color_trc = AVCOL_TRC_IEC61966_2_1;
    m_pVideoCodec->color_range = AVCOL_RANGE_MPEG;
    // Containers with this flag want the codec's headers once, in the file's own header, instead
    // of in the stream. The encoder must know before it is opened.
    if (m_pFormat->oformat->flags & AVFMT_GLOBALHEADER)
        m_pVideoCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // x264 on the encoding thread alone: its own frame threads would compete with the
    // renderer's for the cores and cost more in all than they save.
    m_pVideoCodec->thread_count = 1;
    av_opt_set(m_pVideoCodec->priv_data, "preset", kPreset, 0);
    // The quality is x264's constant rate factor: a lower number means a better picture and a
    // larger file. Like the preset, it only counts if set before StartEncoder.
    av_opt_set_double(m_pVideoCodec->priv_data, "crf", m_Settings.iQuality, 0);
    const int iError = StartEncoder(m_pVideoCodec, pCodec, m_pVideoStream);
    if (iError < 0)
        return Fail(problem = "cannot start the H.264 encoder: " + Said(iError));
    m_pVideoStream->avg_frame_rate = m_pVideoCodec->framerate;

    // This one picture is reused for every frame; Encode asks for it to be writable each time, as
    // x264 may still hold the last one.
    m_pPicture = av_frame_alloc();
    m_pPicture->format = m_pVideoCodec->pix_fmt;
    m_pPicture->width = m_Settings.iWidth;
    m_pPicture->height = m_Settings.iHeight;
    m_pPicture->colorspace = m_pVideoCodec->colorspace;
    m_pPicture->color_range = m_pVideoCodec->color_range;
    m_pPicture->color_primaries = m_pVideoCodec->color_primaries;
    m_pPicture->color_trc = m_pVideoCodec->color_trc;
    if (av_frame_get_buffer(m_pPicture, 0) < 0)
        return Fail(problem = "cannot hold a frame of " + std::to_string(m_Settings.iWidth) + " x " +
                              std::to_string(m_Settings.iHeight));
    m_pScale = sws_getContext(m_Settings.iWidth, m_Settings.iHeight, AV_PIX_FMT_RGBA, m_Settings.iWidth,
                              m_Settings.iHeight, AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr,
                              nullptr);
    if (m_pScale == nullptr)
        return Fail(problem = "cannot convert RGBA to yuv420p");
    const int* pBT709 = sws_getCoefficients(SWS_CS_ITU709);
    // The 1 and the 0 after the tables mean full range in and limited range out, matching the
    // AVCOL_RANGE_MPEG given to the encoder. Brightness 0 and 1 << 16, which is 1.0 in fixed
    // point, leave the picture as it is. Without this call swscale would use its default weights,
    // and the colours would not match what the file declares.
    sws_setColorspaceDetails(m_pScale, pBT709, 1, pBT709, 0, 0, 1 << 16, 1 << 16);
    return true;
}

bool VideoEncoder::OpenSound(std::string& problem)
{
    const AVCodec* pCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (pCodec == nullptr)
        return Fail(problem = "this FFmpeg has no AAC encoder");
    m_pSoundStream = avformat_new_stream(m_pFormat, nullptr);
    m_pSoundCodec = avcodec_alloc_context3(pCodec);
    // Planar floats: each side has its own plane, which is why AddSound takes the interleaved
    // samples apart.
    m_pSoundCodec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_pSoundCodec->sample_rate = m_Settings.iSampleRate;
    av_channel_layout_default(&m_pSoundCodec->ch_layout, 2);
    m_pSoundCodec->bit_rate = 192000;
    // One tick is one sample, so a sound frame's timestamp is the number of its first sample.
    m_pSoundCodec->time_base = AVRational{1, m_Settings.iSampleRate};
    if (m_pFormat->oformat->flags & AVFMT_GLOBALHEADER)
        m_pSoundCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int iError = StartEncoder(m_pSoundCodec, pCodec, m_pSoundStream);
    if (iError < 0)
        return Fail(problem = "cannot start the AAC encoder: " + Said(iError));

    m_pSound = av_frame_alloc();
    m_pSound->format = m_pSoundCodec->sample_fmt;
    m_pSound->sample_rate = m_pSoundCodec->sample_rate;
    // The encoder sets frame_size when it is opened, so this frame can only be made after
    // StartEncoder.
    m_pSound->nb_samples = m_pSoundCodec->frame_size;
    av_channel_layout_copy(&m_pSound->ch_layout, &m_pSoundCodec->ch_layout);
    if (av_frame_get_buffer(m_pSound, 0) < 0)
        return Fail(problem = "cannot hold a frame of sound");
    return true;
}

VideoEncoder::Frame* VideoEncoder::NextFree()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Waiting for a failure as well keeps the caller from hanging here, since a failed Run no
    // longer frees any frame.
    m_Changed.wait(lock, [this] { return m_bFailed || m_nQueued < m_vFrames.size(); });
    // Used by the caller without the lock: Run touches only queued frames, and this one is not
    // queued until Submit. Until then the same frame is returned again.
    return m_bFailed ? nullptr : &m_vFrames[m_iFill];
}

void VideoEncoder::Submit()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // With three frames, the third Submit brings m_iFill back to 0 and the count to 3, so
        // NextFree waits until Run is done with frame 0.
        m_iFill = (m_iFill + 1) % m_vFrames.size();
        ++m_nQueued;
    }
    m_Changed.notify_all();
}

void VideoEncoder::Run()
{
    // The encoder takes the time the renderer leaves: at a lower priority the frames
    // being drawn come first, and once the ring of frames is full the renderer waits,
    // which gives the encoder the cores.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    for (;;)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_bClosing || m_nQueued > 0; });
        // Closing alone does not end the thread: it returns only when the queue is empty too, so
        // every submitted frame is encoded first.
        if (m_nQueued == 0)
            return;
        const Frame& frame = m_vFrames[m_iEncode];
        // Encoding runs without the lock, so the renderer can fill other frames meanwhile.
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        const bool bOk = Encode(frame);
        // Added to without the lock, so another thread should read it only after this one has been
        // joined.
        m_dBusySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        lock.lock();
        m_iEncode = (m_iEncode + 1) % m_vFrames.size();
        // Counted down only after Encode, because the lower count lets NextFree give this frame's
        // memory away.
        --m_nQueued;
        if (!bOk)
            m_bFailed = true;
        lock.unlock();
        m_Changed.notify_all();
        if (!bOk)
            return;
    }
}

bool VideoEncoder::Encode(const Frame& frame)
{
    if (av_frame_make_writable(m_pPicture) < 0)
        return Fail("cannot reuse the frame buffer");
    // GL's rows run bottom to top: the last row first, with a negative stride.
    const int iStride = m_Settings.iWidth * 4;
    // For 1920 x 1080 the stride is 7680 bytes and the start is row 1079, at byte 8286720; each
    // step of -7680 then goes up one row of the picture.
    const uint8_t* apSource[1] = {frame.vPicture.data() + static_cast<size_t>(m_Settings.iHeight - 1) * iStride};
    const int aiStrides[1] = {-iStride};
    sws_scale(m_pScale, apSource, aiStrides, 0, m_Settings.iHeight, m_pPicture->data, m_pPicture->linesize);
    m_pPicture->pts = m_lFrames++;
    if (!Send(m_pVideoCodec, m_pPicture, m_pVideoStream))
        return false;
    return m_pSoundCodec == nullptr || AddSound(frame.vSound.data(), static_cast<size_t>(m_Settings.iSampleFrames));
}

// The sound goes to the encoder in its own frame size (1024 for AAC), not the picture's.
bool VideoEncoder::AddSound(const float* pSound, size_t nFrames)
{
    for (size_t i = 0; i < nFrames; ++i)
    {
        // The encoder may still hold the frame sent last, so a new one begins by making the buffer
        // writable. That can move the data, so the plane pointers are taken afterwards.
        if (m_iSoundFill == 0 && av_frame_make_writable(m_pSound) < 0)
            return Fail("cannot reuse the sound buffer");
        float* pLeft = reinterpret_cast<float*>(m_pSound->data[0]);
        float* pRight = reinterpret_cast<float*>(m_pSound->data[1]);
        pLeft[m_iSoundFill] = pSound[2 * i];
        pRight[m_iSoundFill] = pSound[2 * i + 1];
        // With 735 samples a picture and frames of 1024, the first picture leaves 735 waiting; 289
        // of the second complete a frame, and 446 start the next.
        if (++m_iSoundFill == m_pSound->nb_samples)
        {
            m_pSound->pts = m_lSamples;
            m_lSamples += m_iSoundFill;
            m_iSoundFill = 0;
            if (!Send(m_pSoundCodec, m_pSound, m_pSoundStream))
                return false;
        }
    }
    return true;
}

// Passes one frame in and writes every packet that comes out; a null frame drains the encoder at
// the end. Run's thread calls it until it is joined, and Finish only after that, so the muxer and
// m_pPacket never serve two threads at once.
bool VideoEncoder::Send(AVCodecContext* pCodec, AVFrame* pFrame, AVStream* pStream)
{
    int iError = avcodec_send_frame(pCodec, pFrame);
    while (iError >= 0)
    {
        iError = avcodec_receive_packet(pCodec, m_pPacket);
        // Neither is a failure: the encoder wants another frame before it gives more, or it has
        // been drained completely.
        if (iError == AVERROR(EAGAIN) || iError == AVERROR_EOF)
            return true;
        if (iError < 0)
            break;
        // The muxer may have chosen its own time base when the header was written, so timestamps
        // are converted from the encoder's ticks to the stream's.
        av_packet_rescale_ts(m_pPacket, pCodec->time_base, pStream->time_base);
        m_pPacket->stream_index = pStream->index;
        // The writer takes over the packet's data and leaves it blank, so the same packet serves
        // the next round.
        iError = av_interleaved_write_frame(m_pFormat, m_pPacket);
    }
    return Fail("cannot encode " + m_PartPath + ": " + Said(iError));
}

// May be called again after a failure to learn the problem: the thread is then no longer joinable,
// and m_bFailed skips all the writing.
bool VideoEncoder::Finish(std::string& problem)
{
    if (m_Thread.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bClosing = true;
        }
        m_Changed.notify_all();
        m_Thread.join();
    }
    // Read without the lock, as the thread has ended by now.
    bool bOk = !m_bFailed && m_pFormat != nullptr;
    if (bOk && m_pSoundCodec != nullptr && m_iSoundFill > 0)
    {
        // The last, short frame of sound, so that the sound ends with the pictures.
        m_pSound->nb_samples = m_iSoundFill;
        m_pSound->pts = m_lSamples;
        m_lSamples += m_iSoundFill;
        m_iSoundFill = 0;
        bOk = Send(m_pSoundCodec, m_pSound, m_pSoundStream);
    }
    // Both encoders hold frames back, and these null frames bring them out; they must be written
    // before the trailer. Each step from here on runs only if the ones before it worked.
    bOk = bOk && Send(m_pVideoCodec, nullptr, m_pVideoStream) &&
          (m_pSoundCodec == nullptr || Send(m_pSoundCodec, nullptr, m_pSoundStream));
    if (bOk)
    {
        const int iError = av_write_trailer(m_pFormat);
        if (iError < 0)
            bOk = Fail("cannot finish " + m_PartPath + ": " + Said(iError));
    }
    if (bOk && avio_closep(&m_pFormat->pb) < 0)
        bOk = Fail("cannot close " + m_PartPath);
    // Comes after the close, when all data has been handed to the system. A file that already has
    // the final name is replaced.
    if (bOk && std::rename(m_PartPath.c_str(), m_Settings.path.c_str()) != 0)
        bOk = Fail("cannot name " + m_PartPath + " " + m_Settings.path + ": " + std::strerror(errno));
    // Whole and named: nothing left for Close to take away.
    m_bFileOpen = m_bFileOpen && !bOk;
    if (!bOk)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        problem = m_Problem;
    }
    Close();
    return bOk;
}

// Keeps the first problem, since later ones usually follow from it. It takes m_Mutex itself, so no
// caller may hold it. Returning false lets callers fail in one statement.
bool VideoEncoder::Fail(const std::string& problem)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Problem.empty())
        m_Problem = problem;
    m_bFailed = true;
    return false;
}

// Called only when the thread has ended or never ran. It can run twice, from Finish and then the
// destructor: the FFmpeg calls set the pointers they free to null, and the other two are cleared
// by hand.
void VideoEncoder::Close()
{
    if (m_pFormat != nullptr && m_bFileOpen)
    {
        // Already null when Finish closed the file but could not rename it; the part file is still
        // removed.
        if (m_pFormat->pb != nullptr)
            avio_closep(&m_pFormat->pb);
        std::remove(m_PartPath.c_str());
        m_bFileOpen = false;
    }
    avcodec_free_context(&m_pVideoCodec);
    avcodec_free_context(&m_pSoundCodec);
    av_frame_free(&m_pPicture);
    av_frame_free(&m_pSound);
    av_packet_free(&m_pPacket);
    sws_freeContext(m_pScale);
    m_pScale = nullptr;
    avformat_free_context(m_pFormat);
    m_pFormat = nullptr;
}

} // namespace capture
