#include "QORV_DataFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QORV
{

namespace
{

const std::uint64_t MiB = 1024 * 1024;

const char* NameOf(DataFile::Kind kind)
{
    switch (kind)
    {
    case DataFile::Shader:
        return "a shader";
    case DataFile::Texture:
        return "a texture";
    case DataFile::Model:
        return "a model";
    case DataFile::MaterialLibrary:
        return "a material library";
    case DataFile::Sound:
        return "a sound";
    }
    return "a data file";
}

std::string Unreadable()
{
    return std::string("it cannot be read: ") + std::strerror(errno);
}

// Empty for a regular file within the cap, else what is wrong with it.
std::string ProblemOf(const struct stat& status, DataFile::Kind kind)
{
    const char* pType = nullptr;
    if (S_ISDIR(status.st_mode))
        pType = "a directory";
    else if (S_ISFIFO(status.st_mode))
        pType = "a FIFO";
    else if (S_ISCHR(status.st_mode))
        pType = "a character device";
    else if (S_ISBLK(status.st_mode))
        pType = "a block device";
    else if (S_ISSOCK(status.st_mode))
        pType = "a socket";
    else if (!S_ISREG(status.st_mode))
        pType = "not a file";
    if (pType != nullptr)
        return std::string("it is ") + pType + ", not a regular file";
    const std::uint64_t nSize = static_cast<std::uint64_t>(status.st_size);
    if (nSize > DataFile::MaxBytes(kind))
        return "it is " + DataFile::FormatBytes(nSize) + ", more than the " +
               DataFile::FormatBytes(DataFile::MaxBytes(kind)) + " " + NameOf(kind) + " may have";
    return std::string();
}

} // namespace

std::string DataFile::FormatBytes(std::uint64_t nBytes)
{
    const char* const apUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double dValue = static_cast<double>(nBytes);
    int iUnit = 0;
    while (dValue >= 1024.0 && iUnit < 4)
    {
        dValue /= 1024.0;
        ++iUnit;
    }
    char aText[32];
    // Whole numbers as such, so that a cap reads "64 MiB" and a size just over it "64.0 MiB".
    if (dValue == static_cast<double>(static_cast<std::uint64_t>(dValue)))
        std::snprintf(aText, sizeof(aText), "%llu %s", static_cast<unsigned long long>(dValue), apUnits[iUnit]);
    else
        std::snprintf(aText, sizeof(aText), "%.1f %s", dValue, apUnits[iUnit]);
    return aText;
}

std::uint64_t DataFile::MaxBytes(Kind kind)
{
    // Each is far above the largest file of its kind in the art; the README says why.
    switch (kind)
    {
    case Shader:
        return 1 * MiB;
    // The largest image the decoder takes, uncompressed, with room for its palette,
    // its ID field and the optional extension area.
    case Texture:
        return static_cast<std::uint64_t>(MaxTextureSide) * MaxTextureSide * 4 + 1 * MiB;
    // Assimp takes about 20 times an OBJ file's size in memory.
    case Model:
        return 16 * MiB;
    case MaterialLibrary:
        return 1 * MiB;
    case Sound:
        return 32 * MiB;
    }
    return 0;
}

DataFile::DataFile(const char* pPath, Kind kind) : m_pFile(nullptr), m_nSize(0), m_bMissing(false)
{
    struct stat status;
    if (pPath == nullptr || stat(pPath, &status) != 0)
    {
        m_bMissing = pPath == nullptr || errno == ENOENT || errno == ENOTDIR;
        m_sProblem = m_bMissing ? "it does not exist" : Unreadable();
        return;
    }
    m_sProblem = ProblemOf(status, kind);
    if (!m_sProblem.empty())
        return;

    // Non-blocking, and checked again once open: the path may have been swapped for
    // a FIFO since the stat.
    const int iDescriptor = open(pPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (iDescriptor < 0 || fstat(iDescriptor, &status) != 0)
        m_sProblem = Unreadable();
    else
        m_sProblem = ProblemOf(status, kind);
    if (m_sProblem.empty() && (m_pFile = fdopen(iDescriptor, "rb")) == nullptr)
        m_sProblem = Unreadable();
    if (m_pFile != nullptr)
        m_nSize = static_cast<std::uint64_t>(status.st_size);
    else if (iDescriptor >= 0)
        close(iDescriptor);
}

DataFile::~DataFile()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
}

bool DataFile::ReadAll(std::string& contents)
{
    contents.clear();
    if (m_pFile == nullptr)
        return false;
    // The size checked at open bounds the read, even if the file grows meanwhile.
    contents.resize(static_cast<std::size_t>(m_nSize));
    const std::size_t nRead = contents.empty() ? 0 : std::fread(&contents[0], 1, contents.size(), m_pFile);
    if (std::ferror(m_pFile))
    {
        m_sProblem = Unreadable();
        contents.clear();
        return false;
    }
    contents.resize(nRead);
    return true;
}

std::FILE* DataFile::Release()
{
    std::FILE* pFile = m_pFile;
    m_pFile = nullptr;
    return pFile;
}

} // namespace QORV
