// Assimp's file access for model imports with one check added: a material library
// that says anything before its first "newmtl" is refused, as if it were missing.
// Assimp 5.2 writes such a statement into a material that does not exist yet and
// crashes, so a damaged .mtl file would otherwise take the program down.
#pragma once

#include <assimp/DefaultIOSystem.h>

#include <string>

namespace QORV
{

class CheckedModelIOSystem : public Assimp::DefaultIOSystem
{
public:
    Assimp::IOStream* Open(const char* pFile, const char* pMode = "rb") override;

    // The material library refused last, or empty.
    const std::string& GetRefusedFile() const { return m_sRefusedFile; }

    // True when only blank lines and comments come before the first "newmtl".
    static bool StartsWithNewMaterial(const std::string& text);

private:
    std::string m_sRefusedFile;
};

} // namespace QORV
