#include "QORV_CheckedModelIOSystem.h"

#include "QORV_DataFile.h"
#include "QORV_MemoryBudget.h"

#include <assimp/DefaultIOStream.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace QORV
{

namespace
{

bool EndsInMtl(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".mtl";
}

// Assimp puts the model's folder before the name a model gives its material library,
// also before an absolute name ("resources/models//dev/zero"): that name is the file meant.
std::string NamedPath(const char* pFile)
{
    const std::string path = pFile;
    const size_t nDoubleSlash = path.find("//");
    return nDoubleSlash == std::string::npos ? path : path.substr(nDoubleSlash + 1);
}

// Assimp's own stream over a file that was opened after the checks.
class CheckedStream : public Assimp::DefaultIOStream
{
public:
    CheckedStream(std::FILE* pFile, const char* pPath) : DefaultIOStream(pFile, pPath) {}
};

} // namespace

CheckedModelIOSystem::CheckedModelIOSystem(std::string modelPath, MemoryBudget* pBudget)
    : m_sModelPath(std::move(modelPath)),
      m_pBudget(pBudget)
{
}

bool CheckedModelIOSystem::IsMaterialLibrary(const std::string& path) const
{
    if (m_sModelPath.empty())
        return EndsInMtl(path);
    return std::filesystem::path(path).lexically_normal() != std::filesystem::path(m_sModelPath).lexically_normal();
}

bool CheckedModelIOSystem::Exists(const char* pNamed) const
{
    const std::string path = NamedPath(pNamed);
    const char* pFile = path.c_str();
    // Assimp's own test opens the file with fopen, which never returns for a FIFO.
    // A missing model is said in the same words as every other missing data file; a
    // missing material library only in Open's warning.
    const bool bMaterialLibrary = IsMaterialLibrary(pFile);
    DataFile file(pFile, bMaterialLibrary ? DataFile::MaterialLibrary : DataFile::Model);
    if (!file.IsOpen() && (!file.IsMissing() || !bMaterialLibrary))
        Refuse(pFile, file.GetProblem());
    return file.IsOpen();
}

// Imports only ever read, so the mode is always a reading one.
Assimp::IOStream* CheckedModelIOSystem::Open(const char* pNamed, const char* /*pMode*/)
{
    const std::string path = NamedPath(pNamed);
    const char* pFile = path.c_str();
    const bool bMaterialLibrary = IsMaterialLibrary(pFile);
    DataFile file(pFile, bMaterialLibrary ? DataFile::MaterialLibrary : DataFile::Model);
    if (!file.IsOpen())
    {
        if (!file.IsMissing() || !bMaterialLibrary)
            Refuse(pFile, file.GetProblem());
        else if (bMaterialLibrary && !m_sModelPath.empty() && !m_bLibraryTold && m_sRefusal.empty())
        {
            // Assimp then tries the model's own name with ".mtl"; the library the
            // model named is the one to tell about, once.
            m_bLibraryTold = true;
            std::cerr << "Warning: model file " << m_sModelPath << " names the material library " << pFile
                      << ", which does not exist; the model loads without it" << std::endl;
        }
        return nullptr;
    }
    std::string text;
    std::string problem = file.ReadAll(text) ? std::string() : file.GetProblem();
    if (problem.empty())
    {
        if (bMaterialLibrary)
            problem = ProblemWithMaterialLibrary(text);
        else
            problem = ProblemWithNumbers(text);
        if (problem.empty() && !bMaterialLibrary && m_pBudget != nullptr)
            m_pBudget->Take(TrianglesIn(text) * MemoryBudget::ImportBytesPerFace, "imported", problem);
    }
    if (!problem.empty())
    {
        Refuse(pFile, problem);
        return nullptr;
    }
    // Assimp refuses a library of a few bytes as "too small", naming the model, and
    // takes a larger one without a material silently: both hold nothing to read.
    if (bMaterialLibrary && text.find("newmtl") == std::string::npos)
    {
        if (!m_bLibraryTold && !m_sModelPath.empty())
            std::cerr << "Warning: material library " << pFile << " of model file " << m_sModelPath
                      << " holds no material; the model loads without it" << std::endl;
        m_bLibraryTold = true;
        return nullptr;
    }
    std::FILE* pStream = file.Release();
    std::rewind(pStream);
    return new CheckedStream(pStream, pFile);
}

std::string CheckedModelIOSystem::ProblemWithNumbers(const std::string& text)
{
    const struct
    {
        const char* pKeyword;
        const char* pName;
    } aKinds[] = {{"v", "position"}, {"vn", "normal"}, {"vt", "texture coordinate"}};
    std::istringstream lines(text);
    std::string line;
    for (unsigned nLine = 1; std::getline(lines, line); ++nLine)
    {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        const char* pName = nullptr;
        for (const auto& kind : aKinds)
            if (word == kind.pKeyword)
                pName = kind.pName;
        if (pName == nullptr)
            continue;
        while (words >> word)
        {
            // As a double, so that a float's overflow ("1e39") is seen, and an
            // underflow, which the importer reads as 0, is not. The program keeps the
            // C locale, so the decimal point is a point.
            char* pEnd = nullptr;
            const double dValue = std::strtod(word.c_str(), &pEnd);
            const bool bWhole = pEnd == word.c_str() + word.size();
            if (bWhole && (!std::isfinite(dValue) || std::abs(dValue) > FLT_MAX))
                return "line " + std::to_string(nLine) + " has a " + pName + " that is not a finite number: " + word;
        }
    }
    return std::string();
}

std::uint64_t CheckedModelIOSystem::TrianglesIn(const std::string& text)
{
    std::uint64_t nTriangles = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "f")
            continue;
        std::uint64_t nCorners = 0;
        while (words >> word)
            ++nCorners;
        nTriangles += nCorners > 2 ? nCorners - 2 : 0;
    }
    return nTriangles;
}

void CheckedModelIOSystem::Refuse(const std::string& file, const std::string& problem) const
{
    m_sRefusal = IsMaterialLibrary(file) ? "material library " + file + ": " + problem : problem;
}

std::string CheckedModelIOSystem::ProblemWithMaterialLibrary(const std::string& text)
{
    const char* const pByteOrderMark = "\xEF\xBB\xBF";
    std::istringstream lines(text.compare(0, 3, pByteOrderMark) == 0 ? text.substr(3) : text);
    std::string line;
    unsigned nMaterials = 0;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        if (word != "newmtl")
        {
            if (nMaterials == 0)
                return "it has statements before its first newmtl";
            continue;
        }
        if (++nMaterials > MaxMaterials)
            return "it has more than the " + std::to_string(MaxMaterials) + " materials a material library may have";
    }
    return std::string();
}

} // namespace QORV
