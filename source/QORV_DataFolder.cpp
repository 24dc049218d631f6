#include "QORV_DataFolder.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace QORV
{

namespace
{

const char* const kDataFolders[] = {"shader", "resources"};

bool HoldsData(const fs::path& folder)
{
    std::error_code error;
    return fs::is_directory(folder / kDataFolders[0], error) && fs::is_directory(folder / kDataFolders[1], error);
}

// In a folder that has one of the two (as a folder or not), the one that is missing
// or no folder: half the data, which another folder's must not silently replace.
const char* HalfMissing(const fs::path& folder)
{
    std::error_code error;
    if (HoldsData(folder))
        return nullptr;
    bool bAnyThere = false;
    for (const char* pName : kDataFolders)
        bAnyThere = bAnyThere || fs::exists(fs::symlink_status(folder / pName, error));
    if (!bAnyThere)
        return nullptr;
    return fs::is_directory(folder / kDataFolders[0], error) ? kDataFolders[1] : kDataFolders[0];
}

// The folders to look in, in order, for an executable in the given folder.
std::vector<std::string> Candidates(const std::string& executableFolder)
{
    std::error_code error;
    std::vector<std::string> vFolders = {fs::current_path(error).string()};
    if (executableFolder.empty())
        return vFolders;
    vFolders.push_back((fs::path(executableFolder) / ".." / "share" / "halcyra").lexically_normal().string());
    // The build tree's programs read the art the build generated; an installed copy
    // must not fall back on a build tree that happens to be on the machine.
    if (fs::equivalent(executableFolder, QORV_BUILD_PROGRAM_DIR, error))
        vFolders.push_back(QORV_BUILD_DATA_DIR);
    return vFolders;
}

} // namespace

bool DataFolder::Enter()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    const std::vector<std::string> vFolders = Candidates(error ? std::string() : executable.parent_path().string());
    if (const char* pMissing = HalfMissing(vFolders.front()))
    {
        std::cerr << "Halcyra finds only part of its data (shader/ and resources/) in " << vFolders.front() << ": "
                  << pMissing << "/ is missing or not a folder" << std::endl;
        return false;
    }
    for (const std::string& folder : vFolders)
    {
        if (HoldsData(folder))
        {
            fs::current_path(folder, error);
            if (error)
                continue;
            if (&folder != &vFolders.front())
                std::cerr << "Halcyra reads its data from " << folder << std::endl;
            return true;
        }
    }

    std::cerr << "Halcyra cannot find its data (shader/ and resources/) in ";
    for (size_t i = 0; i < vFolders.size(); ++i)
        std::cerr << (i > 0 ? ", " : "") << vFolders[i];
    std::cerr << std::endl;
    return false;
}

} // namespace QORV
