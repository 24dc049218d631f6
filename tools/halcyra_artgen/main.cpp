// halcyra-artgen: writes every texture, model and sound the program loads, made
// entirely by code, into <root>/resources. Jobs run on two threads; each job's
// output depends only on its own seeds, so the bytes never change between runs.
//
//   halcyra-artgen <root>                          generate everything
//   halcyra-artgen --contact-sheet <out.png> <root> tile all textures into one PNG
//   halcyra-artgen --icon <out.png>                 the desktop menu's icon
#include "ArtJobs.h"
#include "ContactSheet.h"
#include "Icon.h"
#include "ListedFiles.h"
#include "QORV_CommandLine.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

int main(int argc, char** argv)
{
    std::string rootArgument, contactSheet, icon;
    QORV::CommandLine commandLine(argv[0], "the art generator: makes every texture, model and sound the program "
                                           "loads into ROOT/resources, the same bytes on every run.");
    commandLine.AddOperand("ROOT", "the folder to write resources/ into", rootArgument);
    commandLine.AddText("--contact-sheet", "FILE", "tiles the textures under ROOT into one PNG instead", contactSheet);
    commandLine.AddText("--icon", "FILE", "writes the 256 x 256 application icon as a PNG instead", icon);
    const int iStatus = commandLine.Parse(argc, argv);
    if (iStatus != QORV::CommandLine::Proceed)
        return iStatus;
    if (!icon.empty())
        return artgen::WriteIcon(icon) ? 0 : 1;
    if (rootArgument.empty())
        return commandLine.Refuse("ROOT is missing");
    if (!contactSheet.empty())
        return artgen::WriteContactSheet(rootArgument, contactSheet) ? 0 : 1;

    const std::string root = rootArgument + "/resources";
    std::error_code error;
    for (const QORV::DataFileEntry& entry : QORV::DataFileList::All())
        std::filesystem::create_directories((std::filesystem::path(rootArgument) / entry.pPath).parent_path(), error);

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
    auto Worker = [&]() {
        for (size_t i = nNext++; i < vJobs.size(); i = nNext++)
        {
            if (!vJobs[i].run(root))
            {
                std::fprintf(stderr, "halcyra-artgen: failed: %s\n", vJobs[i].name.c_str());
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
