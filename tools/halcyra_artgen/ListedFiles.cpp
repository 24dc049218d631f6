/*
 * Maps entries of the program's list of data files to output paths under the resources root, and
 * checks the listed resources against the disk through the same mapping.
 */
#include "ListedFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace artgen
{

namespace
{
const char kResources[] = "resources";

bool IsResource(const char* pPath)
{
    return std::strncmp(pPath, kResources, sizeof(kResources) - 1) == 0;
}

std::string UnderRoot(const std::string& resourcesRoot, const char* pPath)
{
    // Skips the nine characters of the prefix but keeps the slash, so under "out" the path
    // "resources/a.tga" becomes "out/a.tga". The path must start with that prefix.
    return resourcesRoot + (pPath + sizeof(kResources) - 1);
}
} // namespace

std::string ListedPath(const std::string& resourcesRoot, QORV::DataFile::Kind kind, const char* pName,
                       QORV::TextureKind textureKind)
{
    return UnderRoot(resourcesRoot, QORV::DataFileList::PathOf(kind, pName, textureKind));
}

bool AllListedFilesWritten(const std::string& resourcesRoot)
{
    bool bAll = true;
    for (const QORV::DataFileEntry& entry : QORV::DataFileList::All())
    {
        if (!IsResource(entry.pPath))
            continue;
        const std::string path = UnderRoot(resourcesRoot, entry.pPath);
        // With an error code the check returns false instead of throwing, so a path that cannot be
        // queried counts as missing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
        {
            std::fprintf(stderr, "halcyra-artgen: no job wrote %s\n", path.c_str());
            bAll = false;
        }
    }
    return bAll;
}

} // namespace artgen
