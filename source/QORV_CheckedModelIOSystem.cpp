#include "QORV_CheckedModelIOSystem.h"

#include <assimp/IOStream.hpp>

#include <cctype>
#include <sstream>

namespace QORV
{

namespace
{
bool IsMaterialLibrary(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".mtl";
}
} // namespace

Assimp::IOStream* CheckedModelIOSystem::Open(const char* pFile, const char* pMode)
{
    Assimp::IOStream* pStream = DefaultIOSystem::Open(pFile, pMode);
    if (pStream == nullptr || !IsMaterialLibrary(pFile))
        return pStream;

    std::string text(pStream->FileSize(), '\0');
    const size_t nRead = text.empty() ? 0 : pStream->Read(&text[0], 1, text.size());
    text.resize(nRead);
    if (StartsWithNewMaterial(text) && pStream->Seek(0, aiOrigin_SET) == aiReturn_SUCCESS)
        return pStream;
    Close(pStream);
    m_sRefusedFile = pFile;
    return nullptr;
}

bool CheckedModelIOSystem::StartsWithNewMaterial(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        return word == "newmtl";
    }
    return true;
}

} // namespace QORV
