/*
 * Turns the entries of QORV_DataFileList.def into one constant array by including that list under
 * macros that each build a DataFileEntry. All exposes the array as a range without copying it, and
 * PathOf searches the same array from the front, so both work from the same entries.
 */
#include "QORV_DataFileList.h"

#include "QORV_Check.h"

#include <cstring>
#include <iterator>

namespace QORV
{

namespace
{

// Every shader sits directly in shader/: its name is the path after the folder.
#define QORV_SHADER(path) {DataFile::Shader, path + sizeof("shader/") - 1, Color, path},
#define QORV_TEXTURE(name, kind, path) {DataFile::Texture, name, kind, path},
#define QORV_MODEL(name, path) {DataFile::Model, name, Color, path},
#define QORV_MATERIAL_LIBRARY(name, path) {DataFile::MaterialLibrary, name, Color, path},
#define QORV_SOUND(name, path) {DataFile::Sound, name, Color, path},
const DataFileEntry s_aEntries[] = {
#include "QORV_DataFileList.def"
};
#undef QORV_SHADER
#undef QORV_TEXTURE
#undef QORV_MODEL
#undef QORV_MATERIAL_LIBRARY
#undef QORV_SOUND

} // namespace

DataFileList::Range DataFileList::All()
{
    return Range{std::begin(s_aEntries), std::end(s_aEntries)};
}

const char* DataFileList::PathOf(DataFile::Kind kind, const char* pName, TextureKind textureKind)
{
    for (const DataFileEntry& entry : s_aEntries)
    {
        // The texture kind is compared for every kind of file. Entries other than textures are
        // stored with Color, so a lookup of a shader, model or sound must keep that default to
        // match.
        if (entry.kind == kind && entry.textureKind == textureKind && std::strcmp(entry.pName, pName) == 0)
            return entry.pPath;
    }
    // A string literal is never null, so its negation is false and the check fails, carrying the
    // text in its condition.
    QORV_CHECK(!"a data file the list names");
    return nullptr;
}

} // namespace QORV
