// Writes the capture's frames and their sound as a video file with FFmpeg's libraries:
// H.264 (libx264, yuv420p, constant quality) and AAC (FFmpeg's own encoder), in MP4 or
// Matroska by the file's extension. Frames are converted and encoded on a thread of
// its own, at a lower priority, while the next one renders. A few frame buffers, made once, pass between
// the two threads, so that memory stays bounded and no frame allocates. The file is
// written under another name and takes its own only once it is whole.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace capture
{

struct VideoSettings
{
    std::string path;
    int iWidth = 0;
    int iHeight = 0;
    int iFramesPerSecond = 30;
    int iQuality = 18;     // x264's constant rate factor: 0 lossless, 51 worst
    int iSampleRate = 0;   // 0: no sound
    int iSampleFrames = 0; // sample frames (stereo) with each picture
};

class VideoEncoder
{
public:
    // One frame on its way: the picture, RGBA bottom row first as GL reads it, and
    // its share of the sound, interleaved stereo.
    struct Frame
    {
        std::vector<unsigned char> vPicture;
        std::vector<float> vSound;
    };

    // The container for a file name, or nullptr when the extension names none we write.
    static const char* ContainerFor(const std::string& path);

    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Opens the encoders and the file, then starts the encoding thread.
    bool Open(const VideoSettings& settings, std::string& problem);

    // A free frame to fill, waiting while every one is on its way; nullptr once the
    // encoding has failed.
    Frame* NextFree();
    // Hands the frame from NextFree to the encoding thread.
    void Submit();

    // Encodes what is queued, drains the encoders, closes the file and gives it its
    // name. False, with the problem, when anything failed; the partial file is removed.
    bool Finish(std::string& problem);

    long GetFramesWritten() const { return m_lFrames; }
    // Seconds the encoding thread spent converting and encoding; read after Finish.
    double GetBusySeconds() const { return m_dBusySeconds; }

private:
    bool OpenVideo(std::string& problem);
    bool OpenSound(std::string& problem);
    void Run();
    bool Encode(const Frame& frame);
    bool AddSound(const float* pSound, size_t nFrames);
    bool Send(AVCodecContext* pCodec, AVFrame* pFrame, AVStream* pStream);
    bool Fail(const std::string& problem);
    void Close();

    VideoSettings m_Settings;
    std::string m_PartPath;
    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pVideoCodec = nullptr;
    AVCodecContext* m_pSoundCodec = nullptr;
    AVStream* m_pVideoStream = nullptr;
    AVStream* m_pSoundStream = nullptr;
    SwsContext* m_pScale = nullptr;
    AVFrame* m_pPicture = nullptr;
    AVFrame* m_pSound = nullptr;
    AVPacket* m_pPacket = nullptr;
    int m_iSoundFill = 0;
    long m_lFrames = 0;
    long m_lSamples = 0;
    bool m_bFileOpen = false;
    double m_dBusySeconds = 0.0;

    // The frames go round a ring in order: the caller fills m_iFill, the thread
    // encodes m_iEncode, and m_nQueued are handed over and not yet encoded.
    std::vector<Frame> m_vFrames;
    size_t m_iFill = 0;
    size_t m_iEncode = 0;
    size_t m_nQueued = 0;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_bClosing = false;
    bool m_bFailed = false;
    std::string m_Problem;
    std::thread m_Thread;
};

} // namespace capture
