/*
 * Builds small OBJ texts in memory and writes them to disk, so a test can pass the returned path
 * straight to a model's Load.
 */
#include "ObjFixtures.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace QORV::Test
{

std::string MakeModelDir()
{
    char aTemplate[] = "/tmp/halcyra-models-XXXXXX";
    // mkdtemp fills in the X's in place, so the template must be a writable array; on failure it
    // returns null and /tmp itself is used.
    const char* pDir = mkdtemp(aTemplate);
    return pDir ? std::string(pDir) : std::string("/tmp");
}

std::string WriteText(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // caller gets the path.
    std::ofstream(path) << text;
    return path;
}

std::string OneTriangleObj()
{
    return "o Triangle\n"
           "v -1 -1 0\nv 1 -1 0\nv -1 1 0\n"
           "vt 0 0\nvt 1 0\nvt 0 1\n"
           "f 1/1 2/2 3/3\n";
}

std::string OneTriangleWithoutTexCoordsObj()
{
    return "o Triangle\n"
           "v -1 -1 0\nv 1 -1 0\nv -1 1 0\n"
           "f 1 2 3\n";
}

std::string ManyMeshesObj(unsigned int nMeshes)
{
    std::ostringstream obj;
    for (unsigned int nMesh = 0; nMesh < nMeshes; ++nMesh)
    {
        // OBJ indices start at 1 and run on across objects: mesh 2 begins at 7, giving the face
        // 7/7 8/8 9/9.
        const unsigned int nFirst = nMesh * 3 + 1;
        obj << "o Part" << nMesh << "\n"
            << "v " << nMesh << " 0 0\nv " << nMesh + 1 << " 0 0\nv " << nMesh << " 1 0\n"
            << "vt 0 0\nvt 1 0\nvt 0 1\n"
            << "f " << nFirst << "/" << nFirst << " " << nFirst + 1 << "/" << nFirst + 1 << " " << nFirst + 2 << "/"
            << nFirst + 2 << "\n";
    }
    return obj.str();
}

} // namespace QORV::Test
