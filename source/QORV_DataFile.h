// One data file opened for reading, after checks that keep a hostile file from
// hanging the program or flooding its memory: it must be a regular file (after
// following links) and no larger than a cap that no real file of its kind comes
// near. A FIFO would block open() for ever and /dev/zero never ends, so the checks
// come before the open, and the open itself never waits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace QORV
{

class DataFile
{
public:
    enum Kind
    {
        Shader,
        Texture,
        Model,
        MaterialLibrary,
        Sound
    };

    // The largest side of a texture image the program reads.
    static constexpr int MaxTextureSide = 8192;

    static std::uint64_t MaxBytes(Kind kind);
    // "64 MiB", "64.0 MiB" for a size just over it, "300 bytes".
    static std::string FormatBytes(std::uint64_t nBytes);

    // Checks and opens; on any failure the file stays closed and GetProblem says why.
    DataFile(const char* pPath, Kind kind);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    bool IsOpen() const { return m_pFile != nullptr; }
    // What is wrong, as a clause about the file: "it is a FIFO, not a regular file".
    const std::string& GetProblem() const { return m_sProblem; }
    bool IsMissing() const { return m_bMissing; }

    // The whole content, never more than the cap; false, with a problem, on a read error.
    bool ReadAll(std::string& contents);
    // Hands the open stream over to a library that reads it itself; the caller closes it.
    std::FILE* Release();

private:
    std::FILE* m_pFile;
    std::uint64_t m_nSize;
    std::string m_sProblem;
    bool m_bMissing;
};

} // namespace QORV
