// What the tests expect of the order the programs load their GLSL files in, taken from
// the program's list of data files where the list holds it.
#pragma once

#include "QORV_DataFileList.h"

#include <cstring>
#include <string>
#include <vector>

namespace QORV::Test
{

// The bloom chain's files as its first frame loads them: the blur programs share
// their vertex stage, which each loads for itself.
inline const std::vector<std::string> kBloomChainFiles = {"BrightPass.vert", "BrightPass.frag", "GaussPass.vert",
                                                          "GaussPass1.frag", "GaussPass.vert",  "GaussPass2.frag",
                                                          "Blending.vert",   "Blending.frag"};

// How many files the programs load until the sun is first on screen: two for every
// program (each has a fragment stage of its own) but the flare program.
inline size_t ShaderFilesLoadedBeforeTheSun()
{
    size_t nPrograms = 0;
    for (const DataFileEntry& entry : DataFileList::All())
    {
        const size_t nLength = std::strlen(entry.pName);
        nPrograms += entry.kind == DataFile::Shader && nLength > 5 &&
                     std::strcmp(entry.pName + nLength - 5, ".frag") == 0;
    }
    return 2 * (nPrograms - 1);
}

} // namespace QORV::Test
