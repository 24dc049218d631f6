// Assimp's file access for model imports, with checks that keep a hostile file out:
// every file is a data file checked before it is opened (a model or a material
// library that is a FIFO, a device or a directory, or far too large, is refused),
// and a material library is read before Assimp sees it. Assimp 5.2 writes a
// statement before the first "newmtl" into a material that does not exist yet and
// crashes, and it spends tens of kilobytes on every material, so such a library, or
// one with very many materials, is refused as well.
//
// Every file the import opens besides the model itself is a material library, named
// as such whatever its name ends in. A material library that does not exist is said
// in one warning line, and so is one that holds no material (empty, or only blank
// lines and comments); the model loads without it, as Assimp allows.
#pragma once

#include <assimp/DefaultIOSystem.h>

#include <cstdint>
#include <string>

namespace QORV
{

class MemoryBudget;

class CheckedModelIOSystem : public Assimp::DefaultIOSystem
{
public:
    // Far more than any real model needs; the art has at most six.
    static const unsigned MaxMaterials = 1000;

    // The model file the import starts from; without it, a file is taken for a
    // material library by its ".mtl" ending. With a budget, each model file's
    // triangles are counted against it before Assimp reads them.
    explicit CheckedModelIOSystem(std::string modelPath = std::string(), MemoryBudget* pBudget = nullptr);

    bool Exists(const char* pFile) const override;
    Assimp::IOStream* Open(const char* pFile, const char* pMode = "rb") override;

    // Why the last refused file was refused, naming a material library, or empty.
    const std::string& GetRefusal() const { return m_sRefusal; }

    // Empty when Assimp can take the library's text: after a UTF-8 byte-order mark,
    // only blank lines and comments before the first "newmtl", and at most
    // MaxMaterials materials; else what is wrong with it.
    static std::string ProblemWithMaterialLibrary(const std::string& text);

    // Empty, or the first line of a Wavefront text whose position, normal or texture
    // coordinate is no finite number as a float ("nan", "inf", "1e39"), named by its
    // number: "line 3 has a position that is not a finite number: nan".
    static std::string ProblemWithNumbers(const std::string& text);

    // The triangles a Wavefront text's faces make: a face of n corners makes n - 2.
    static std::uint64_t TrianglesIn(const std::string& text);

private:
    bool IsMaterialLibrary(const std::string& path) const;
    void Refuse(const std::string& file, const std::string& problem) const;

    std::string m_sModelPath;
    mutable std::string m_sRefusal;
    bool m_bLibraryTold = false;
    MemoryBudget* m_pBudget;
};

} // namespace QORV
