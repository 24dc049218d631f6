// halcyra-artgen: writes every texture, model and sound the program loads, made
// entirely by code, into <root>/resources. Jobs run on two threads; each job's
// output depends only on its own seeds, so the bytes never change between runs.
//
//   halcyra-artgen <root>                          generate everything
//   halcyra-artgen --contact-sheet <out.png> <root> tile all textures into one PNG
#include "ArtJobs.h"
#include "ContactSheet.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--contact-sheet")
        return artgen::WriteContactSheet(std::string(argv[3]) + "/resources/textures", argv[2]) ? 0 : 1;
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <root>\n       %s --contact-sheet <out.png> <root>\n", argv[0], argv[0]);
        return 2;
    }

    const std::string root = std::string(argv[1]) + "/resources";
    std::error_code error;
    for (const char* pDir : {"/textures/space_skybox", "/textures/capsule", "/models", "/sounds"})
        std::filesystem::create_directories(root + pDir, error);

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
    if (bFailed)
        return 1;
    std::printf("halcyra-artgen: wrote %zu jobs into %s\n", vJobs.size(), root.c_str());
    return 0;
}
