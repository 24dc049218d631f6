// The texture table is filled once, at start-up, from a fixed list of files, and
// never changes afterwards. A missing or damaged file stops the program before the
// first frame rather than leave a hole in the table, and the log names the file.
#include "QORV_TextureManager.h"

#include "QORV_Check.h"
#include "QORV_DataFileList.h"
#include "QORV_GLError.h"
#include "QORV_TextureUpload.h"

#include <cstring>
#include <iostream>
#include <string>

namespace QORV
{

namespace
{

// Loads the file into the bound texture and, on success, sets the only two
// parameters the program relies on. No mipmaps are ever built.
bool LoadIntoBoundTexture(const char* pFileName)
{
    std::string problem;
    if (!LoadTGAIntoBoundTexture(pFileName, &problem))
    {
        // Standard error only: a default texture has no "Loading texture: " line,
        // so this is the one line that names it.
        std::cerr << "Cannot load texture file " << pFileName << ": " << problem << "\n";
        return false;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

} // namespace

TextureManager* TextureManager::GetInstance()
{
    static TextureManager* s_pInstance = nullptr;
    if (s_pInstance == nullptr)
        s_pInstance = new TextureManager();
    return s_pInstance;
}

TextureManager::TextureManager()
    : m_glnDefaultColorTextureID(0),
      m_glnDefaultNormalTextureID(0),
      m_glnDefaultSpecularTextureID(0),
      m_glnDefaultBumpTextureID(0),
      m_pColorTextureMap(new TextureMap()),
      m_pNormalTextureMap(new TextureMap()),
      m_pSpecularTextureMap(new TextureMap()),
      m_pBumpTextureMap(new TextureMap()),
      m_pLogChannel(new LogChannel("TextureManager"))
{
    // The defaults are loaded silently, then every named texture with its log line,
    // both in the list's order (defaults: colour, normal, bump, specular).
    for (const DataFileEntry& entry : DataFileList::All())
    {
        if (entry.kind != DataFile::Texture)
            continue;
        const bool bOk = std::strcmp(entry.pName, "default") == 0
                             ? LoadDefaultTexture(DefaultTextureIDOf(entry.textureKind), entry.pPath)
                             : LoadTexture(entry.pName, entry.pPath, entry.textureKind);
        QORV_CHECK_REPORTED(bOk == true);
    }
}

bool TextureManager::LoadDefaultTexture(GLuint& glnTextureID, const char* pFileName)
{
    glGenTextures(1, &glnTextureID);
    glBindTexture(GL_TEXTURE_2D, glnTextureID);
    const bool bOk = LoadIntoBoundTexture(pFileName);
    glBindTexture(GL_TEXTURE_2D, 0);
    CheckGLError();
    return bOk;
}

TextureManager::TextureMap* TextureManager::TextureMapOf(TextureKind kind)
{
    TextureMap* pTextureMap = nullptr;
    switch (kind)
    {
    case Color:
        pTextureMap = m_pColorTextureMap.get();
        break;
    case Normal:
        pTextureMap = m_pNormalTextureMap.get();
        break;
    case Specular:
        pTextureMap = m_pSpecularTextureMap.get();
        break;
    case Bump:
        pTextureMap = m_pBumpTextureMap.get();
        break;
    }
    return pTextureMap;
}

GLuint TextureManager::GetTextureID(const char* pName, TextureKind kind)
{
    TextureMap* pTextureMap = TextureMapOf(kind);
    QORV_CHECK(pTextureMap != NULL);
    const TextureMap::const_iterator found = pTextureMap->find(pName);
    if (found != pTextureMap->end())
        return found->second;
    return GetDefaultTextureID(kind);
}

GLuint& TextureManager::DefaultTextureIDOf(TextureKind kind)
{
    switch (kind)
    {
    case Normal:
        return m_glnDefaultNormalTextureID;
    case Specular:
        return m_glnDefaultSpecularTextureID;
    case Bump:
        return m_glnDefaultBumpTextureID;
    default:
        return m_glnDefaultColorTextureID;
    }
}

GLuint TextureManager::GetDefaultTextureID(TextureKind kind)
{
    // No texture at all for a kind outside the four: binding 0 draws nothing harmful.
    if (kind < Color || kind > Bump)
        return 0;
    return DefaultTextureIDOf(kind);
}

bool TextureManager::LoadTexture(const char* pName, const char* pFileName, TextureKind kind)
{
    // Written before anything can fail, so that the last line names a failing file.
    m_pLogChannel->Write(LogChannel::DEBUG, "Loading texture: ", pFileName);

    TextureMap* pTextureMap = TextureMapOf(kind);
    QORV_CHECK(pTextureMap != NULL);
    if (pTextureMap->count(pName) != 0)
    {
        std::cerr << "Cannot load texture file " << pFileName << ": the name " << pName
                  << " is given to a texture of its kind already\n";
        return false;
    }

    GLuint glnTextureID = 0;
    glGenTextures(1, &glnTextureID);
    glBindTexture(GL_TEXTURE_2D, glnTextureID);
    const bool bOk = LoadIntoBoundTexture(pFileName);
    if (bOk)
        (*pTextureMap)[pName] = glnTextureID;
    glBindTexture(GL_TEXTURE_2D, 0);
    CheckGLError();
    return bOk;
}

} // namespace QORV
