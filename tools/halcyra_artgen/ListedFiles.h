// Where the generator writes each file: at the path the program's list of data files
// gives it, under the resources root a job is handed.
#pragma once

#include "QORV_DataFileList.h"

#include <string>

namespace artgen
{

// The listed file of that kind and name under resourcesRoot (the list's "resources/").
std::string ListedPath(const std::string& resourcesRoot, QORV::DataFile::Kind kind, const char* pName,
                       QORV::TextureKind textureKind = QORV::Color);
// Names on standard error every listed file under resourcesRoot that is missing; true when none is.
bool AllListedFilesWritten(const std::string& resourcesRoot);

} // namespace artgen
