// halcyra-artgen: writes every texture, model and sound the program loads, made
// entirely by code, into <root>/resources. Jobs run on two threads; each job's
// output depends only on its own seeds, so the bytes never change between runs.
// Every folder is tried for writing before the first job, and each finished job is
// said with a count on standard error, since the whole takes most of a minute.
//
//   halcyra-artgen <root>                          generate everything
//   halcyra-artgen --contact-sheet <out.png> <root> tile all textures into one PNG
//   halcyra-artgen --icon <out.png>                 the desktop menu's icon
#include "ArtJobs.h"
#include "ContactSheet.h"
#include "Icon.h"
#include "ListedFiles.h"
#include "QORV_CommandLine.h"
#include "QORV_OutputPath.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace
{

const char kName[] = "halcyra-artgen";

// One line for a file the generator cannot write; false so that a caller can return it.
bool SayProblem(const std::string& problem)
{
    std::fprintf(stderr, "%s: %s\n", kName, problem.c_str());
    return false;
}

// Where a single file goes, tried before it is made. The writer says what went wrong.
bool WriteSingleFile(const std::string& path, const std::function<bool(const std::string&, std::string&)>& write)
{
    std::string problem;
    if (!QORV::OutputPath::CheckFile(path, problem))
        return SayProblem(problem);
    if (!write(path, problem))
        return SayProblem(problem);
    return true;
}

// Every folder a listed file goes into, made and tried before the first job.
bool PrepareFolders(const std::string& rootArgument)
{
    std::set<std::string> folders;
    for (const QORV::DataFileEntry& entry : QORV::DataFileList::All())
        folders.insert((std::filesystem::path(rootArgument) / entry.pPath).parent_path().string());
    std::string problem;
    for (const std::string& folder : folders)
        if (!QORV::OutputPath::PrepareFolder(folder, problem))
            return SayProblem(problem);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string rootArgument, contactSheet, icon;
    QORV::CommandLine commandLine(argv[0], "the art generator: makes every texture, model and sound the program "
                                           "loads into ROOT/resources, the same bytes on every run.");
    commandLine.AddOperand("ROOT", "the folder to write resources/ into", rootArgument);
    commandLine.AddText("--contact-sheet", "FILE", "tiles the textures under ROOT into one PNG instead", contactSheet);
    commandLine.AddText("--icon", "FILE", "writes the 256 x 256 application icon as a PNG instead", icon);
    // The icon reads no tree: a ROOT given with it would be dropped.
    commandLine.AddExclusion("--icon", "--contact-sheet");
    commandLine.AddExclusion("--icon", "ROOT");
    const int iStatus = commandLine.Parse(argc, argv);
    if (iStatus != QORV::CommandLine::Proceed)
        return iStatus;
    if (!icon.empty())
    {
        const auto Write = [](const std::string& path, std::string& problem) {
            errno = 0;
            if (artgen::WriteIcon(path))
                return true;
            problem = "cannot write " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
            return false;
        };
        return WriteSingleFile(icon, Write) ? 0 : 1;
    }
    if (rootArgument.empty())
        return commandLine.Refuse("ROOT is missing");
    if (!contactSheet.empty())
    {
        const auto Write = [&rootArgument](const std::string& path, std::string& problem) {
            return artgen::WriteContactSheet(rootArgument, path, problem);
        };
        return WriteSingleFile(contactSheet, Write) ? 0 : 1;
    }

    const std::string root = rootArgument + "/resources";
    if (!PrepareFolders(rootArgument))
        return 1;

    std::vector<artgen::Job> vJobs;
    // Longest jobs first, so the two threads finish close together.
    artgen::AddSoundJobs(vJobs);
    artgen::AddSkyJobs(vJobs);
    artgen::AddPlanetJobs(vJobs);
    artgen::AddMaterialJobs(vJobs);
    artgen::AddFlareJobs(vJobs);
    artgen::AddModelJobs(vJobs);

    std::atomic<size_t> nNext{0};
    std::atomic<bool> bFailed{false};
    std::mutex reportMutex;
    size_t nFinished = 0;
    auto Worker = [&]() {
        for (size_t i = nNext++; i < vJobs.size(); i = nNext++)
        {
            errno = 0;
            const bool bOk = vJobs[i].run(root);
            const int iError = errno;
            const std::lock_guard<std::mutex> lock(reportMutex);
            ++nFinished;
            if (bOk)
                std::fprintf(stderr, "%s: %zu of %zu: %s\n", kName, nFinished, vJobs.size(), vJobs[i].name.c_str());
            else
            {
                std::fprintf(stderr, "%s: %zu of %zu: %s failed under %s%s%s\n", kName, nFinished, vJobs.size(),
                             vJobs[i].name.c_str(), root.c_str(), iError != 0 ? ": " : "",
                             iError != 0 ? std::strerror(iError) : "");
                bFailed = true;
            }
        }
    };
    std::thread other(Worker);
    Worker();
    other.join();
    if (bFailed || !artgen::AllListedFilesWritten(root))
        return 1;
    std::printf("halcyra-artgen: wrote %zu jobs into %s\n", vJobs.size(), root.c_str());
    return 0;
}
