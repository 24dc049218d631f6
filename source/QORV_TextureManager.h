// The program's one texture table: at start-up it loads four default textures and
// 28 named TGA textures into GL; afterwards a (name, kind) pair yields its GL texture,
// or the kind's default when the pair was never loaded, so a look-up never fails.
#pragma once

#include "QORV_LogChannel.h"
#include "QORV_TextureKind.h"

#include <GL/glew.h>

#include <map>
#include <memory>
#include <string>

namespace QORV
{

class TextureManager
{
public:
    // Creates the manager on the first call, which needs a current GL context.
    static TextureManager* GetInstance();

    GLuint GetTextureID(const char* pName, TextureKind kind);
    GLuint GetDefaultTextureID(TextureKind kind);
    // Loads the file into a new texture entered under pName for kind. False for a
    // pair that exists already (nothing is touched) or a file that does not load.
    bool LoadTexture(const char* pName, const char* pFileName, TextureKind kind);

    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

private:
    typedef std::map<std::string, GLuint> TextureMap;

    TextureManager();
    bool LoadDefaultTexture(GLuint& glnTextureID, const char* pFileName);
    GLuint& DefaultTextureIDOf(TextureKind kind);
    TextureMap* TextureMapOf(TextureKind kind);

    GLuint m_glnDefaultColorTextureID;
    GLuint m_glnDefaultNormalTextureID;
    GLuint m_glnDefaultSpecularTextureID;
    GLuint m_glnDefaultBumpTextureID;
    std::unique_ptr<TextureMap> m_pColorTextureMap;
    std::unique_ptr<TextureMap> m_pNormalTextureMap;
    std::unique_ptr<TextureMap> m_pSpecularTextureMap;
    std::unique_ptr<TextureMap> m_pBumpTextureMap;
    std::unique_ptr<LogChannel> m_pLogChannel;
};

} // namespace QORV
