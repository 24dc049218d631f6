// The one list of the files the program reads (QORV_DataFileList.def): the loaders
// take their paths from it, the art generator writes what it names, and the build
// knows from it which files the generator makes.
#pragma once

#include "QORV_DataFile.h"
#include "QORV_TextureKind.h"

#include <cstddef>

namespace QORV
{

struct DataFileEntry
{
    DataFile::Kind kind;
    const char* pName; // a shader's is its file name; "default" for a default texture;
                       // a material library's is its model's
    TextureKind textureKind;
    const char* pPath; // relative to the data folder
};

class DataFileList
{
public:
    struct Range
    {
        const DataFileEntry* pBegin;
        const DataFileEntry* pEnd;
        const DataFileEntry* begin() const { return pBegin; }
        const DataFileEntry* end() const { return pEnd; }
        std::size_t size() const { return static_cast<std::size_t>(pEnd - pBegin); }
    };

    // Every entry, in the order the program reads the files.
    static Range All();

    // The listed file of that kind and name (and texture kind); a name that is not
    // listed fails a check, so a loader never reads an unlisted file.
    static const char* PathOf(DataFile::Kind kind, const char* pName, TextureKind textureKind = Color);
};

} // namespace QORV
