#include "QORV_IShader.h"

#include "QORV_DataFile.h"
#include "QORV_DataFileList.h"
#include "QORV_GLError.h"
#include "QORV_LogChannel.h"
#include "QORV_ShaderDialect.h"
#include "QORV_TexturedModel.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace QORV
{

IShader::IShader()
    : m_pLogChannel(new LogChannel("IShader")),
      m_glnVertexShaderID(0),
      m_glnFragmentShaderID(0),
      m_glnProgramID(0)
{
}

bool IShader::LoadListedProgram(const char* pVertexShaderName, const char* pFragmentShaderName)
{
    return LoadProgram(DataFileList::PathOf(DataFile::Shader, pVertexShaderName),
                       DataFileList::PathOf(DataFile::Shader, pFragmentShaderName));
}

bool IShader::LoadListedCases(const char* pVertexShaderName, const char* pFragmentShaderName,
                              const std::vector<std::string>& vCases)
{
    return LoadProgramCases(DataFileList::PathOf(DataFile::Shader, pVertexShaderName),
                            DataFileList::PathOf(DataFile::Shader, pFragmentShaderName), vCases);
}

bool IShader::LoadProgram(const char* pVertexShaderPath, const char* pFragmentShaderPath)
{
    return LoadProgramCases(pVertexShaderPath, pFragmentShaderPath, {std::string()});
}

bool IShader::LoadProgramCases(const char* pVertexShaderPath, const char* pFragmentShaderPath,
                               const std::vector<std::string>& vCases)
{
    // A failed vertex stage stops here: no fragment shader and no program are made.
    std::string vertexSource;
    if (!ReadStage(pVertexShaderPath, vertexSource) ||
        !CompileShader(GL_VERTEX_SHADER, pVertexShaderPath, vertexSource, std::string(), m_glnVertexShaderID))
        return false;
    std::string fragmentSource;
    if (!ReadStage(pFragmentShaderPath, fragmentSource))
        return false;
    // The first case that fails stops the load: its fault is said once, as the file's.
    for (const std::string& defines : vCases)
    {
        GLuint glnFragmentShaderID = 0;
        GLuint glnProgramID = 0;
        if (!CompileShader(GL_FRAGMENT_SHADER, pFragmentShaderPath, fragmentSource, defines, glnFragmentShaderID) ||
            !LinkProgram(glnFragmentShaderID, pVertexShaderPath, pFragmentShaderPath, glnProgramID))
            return false;
        if (m_vglnCaseProgramIDs.empty())
        {
            m_glnFragmentShaderID = glnFragmentShaderID;
            m_glnProgramID = glnProgramID;
        }
        else
        {
            // The program keeps the stage it linked.
            glDeleteShader(glnFragmentShaderID);
        }
        m_vglnCaseProgramIDs.push_back(glnProgramID);
    }
    return true;
}

bool IShader::LinkProgram(GLuint glnFragmentShaderID, const char* pVertexShaderPath, const char* pFragmentShaderPath,
                          GLuint& glnProgramID)
{
    glnProgramID = glCreateProgram();
    glAttachShader(glnProgramID, m_glnVertexShaderID);
    glAttachShader(glnProgramID, glnFragmentShaderID);
    glLinkProgram(glnProgramID);
    // A pair that compiles can still fail to link (an empty file compiles, but has no
    // main; a varying may not match). Such a program draws nothing or garbage, so it
    // fails the load like a compile error does.
    GLint iLinked = GL_FALSE;
    glGetProgramiv(glnProgramID, GL_LINK_STATUS, &iLinked);
    if (iLinked == GL_FALSE)
    {
        // After the log's ERROR header, so that standard error holds this one line.
        const std::string reason = PrintInfoLog(glnProgramID);
        std::cerr << "Cannot link shader program " << pVertexShaderPath << " + " << pFragmentShaderPath << ": "
                  << ReasonIn(reason) << "\n";
        return false;
    }
    return true;
}

bool IShader::ReadStage(const char* pPath, std::string& source)
{
    m_pLogChannel->Write(LogChannel::DEBUG, "Loading: ", pPath);
    // A file that cannot be read has been named with its reason; compiling the empty
    // text instead would add a compiler error about a source nobody wrote.
    return ReadFile(pPath, source) && Prelude() != nullptr;
}

bool IShader::CompileShader(GLenum eShaderType, const char* pPath, const std::string& source,
                            const std::string& defines, GLuint& glnShaderID)
{
    glnShaderID = glCreateShader(eShaderType);
    if (!CompileTexts(m_pLogChannel, glnShaderID, StageTextsOf(eShaderType, *Prelude(), source, defines), pPath))
        return false;
    // Also catches an error left pending by whatever ran before this shader.
    CheckGLError();
    return true;
}

bool IShader::CompileTexts(LogChannel* pLogChannel, GLuint glnShaderID, const std::vector<std::string>& texts,
                           const char* pPath)
{
    // A control byte other than white space is in no GLSL text, and the driver skips
    // some of them: a short run of random bytes could compile and fail only at the link.
    const std::string& file = texts.back();
    const bool bControlByte = std::any_of(file.begin(), file.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t' && u != '\n' && u != '\v' && u != '\f' && u != '\r') || u == 0x7F;
    });
    if (bControlByte)
    {
        const char* pReason = "error: it holds control bytes, so it is not GLSL text";
        if (pLogChannel != nullptr)
            pLogChannel->Write(LogChannel::ERROR, "Error at compiling: ", pPath, "\n", pReason);
        std::cerr << "Cannot compile shader file " << pPath << ": " << pReason << "\n";
        return false;
    }
    std::vector<const char*> vStrings;
    for (const std::string& text : texts)
        vStrings.push_back(text.c_str());
    glShaderSource(glnShaderID, static_cast<GLsizei>(vStrings.size()), vStrings.data(), nullptr);
    glCompileShader(glnShaderID);
    GLint iStatus = GL_FALSE;
    glGetShaderiv(glnShaderID, GL_COMPILE_STATUS, &iStatus);
    if (iStatus == GL_TRUE)
        return true;
    // One ERROR line with the driver's log under it: its header goes to standard
    // error, which this line completes with the file and the driver's first word.
    const std::string log = InfoLog(glnShaderID);
    if (pLogChannel != nullptr)
        pLogChannel->Write(LogChannel::ERROR, "Error at compiling: ", pPath, log.empty() ? "" : "\n", log);
    std::cerr << "Cannot compile shader file " << pPath << ": " << ReasonIn(log) << "\n";
    return false;
}

const char* IShader::PreludePath()
{
    return DataFileList::PathOf(DataFile::Shader, "Prelude.glsl");
}

const std::string* IShader::Prelude()
{
    // Read once, without a log line of its own: it belongs to every program, and the
    // first to read it is the start-up check of the pair drawn later. It is compiled
    // once on its own, so that a fault in it is named in one line as its own and not
    // as the fault of the first file compiled after it.
    static std::string s_prelude;
    static bool s_bChecked = false;
    if (s_bChecked)
        return &s_prelude;
    const char* pPath = PreludePath();
    if (!ReadFile(pPath, s_prelude))
        return nullptr;
    if (s_prelude.empty())
    {
        std::cerr << "Cannot read shader file " << pPath << ": it is empty\n";
        return nullptr;
    }
    std::vector<std::string> texts = StageTexts(GL_FRAGMENT_SHADER, s_prelude, "");
    texts.back() = "void main() {}\n";
    const GLuint glnShaderID = glCreateShader(GL_FRAGMENT_SHADER);
    const bool bCompiled = CompileTexts(nullptr, glnShaderID, texts, pPath);
    glDeleteShader(glnShaderID);
    s_bChecked = bCompiled;
    return s_bChecked ? &s_prelude : nullptr;
}

std::vector<std::string> IShader::StageTexts(GLenum eStage, const std::string& prelude, const std::string& source,
                                             const std::string& defines)
{
    // The version line must come first of all: the file's own is blanked, its line
    // kept, so that the file's lines keep their numbers. The prelude counts as source
    // string 1 in the driver's messages, the file as string 0.
    std::string body = source;
    const size_t nVersion = body.compare(0, 8, "#version") == 0 ? 0 : body.find("\n#version");
    if (nVersion != std::string::npos)
    {
        const size_t nStart = nVersion == 0 ? 0 : nVersion + 1;
        body.erase(nStart, body.find('\n', nStart) - nStart);
    }
    const char* pStageMacro = eStage == GL_VERTEX_SHADER ? "#define VERTEX_STAGE\n" : "#define FRAGMENT_STAGE\n";
    return {ShaderDialect::VersionLines() + std::string(pStageMacro),
            defines,
            "#line 1 1\n",
            prelude,
            "\n#line 1 0\n",
            body};
}

std::vector<std::string> IShader::StageTextsOf(GLenum eStage, const std::string& prelude, const std::string& source,
                                               const std::string& defines)
{
    // A file that is not GLSL text (empty, or holding a zero byte, where the compiler's
    // string ends) is compiled as itself and fails as itself: behind the prelude, what
    // is left of it could compile, and the pair would fail only at the link.
    const bool bNotText = source.empty() || source.find('\0') != std::string::npos;
    return bNotText ? std::vector<std::string>{source} : StageTexts(eStage, prelude, source, defines);
}

bool IShader::ReadFile(const char* pPath, std::string& text)
{
    DataFile file(pPath, DataFile::Shader);
    if (file.ReadAll(text))
        return true;
    // On standard error: standard output carries only the program's log lines.
    std::cerr << "Cannot read shader file " << pPath << ": " << file.GetProblem() << "\n";
    return false;
}

void IShader::UseProgramCullingBackFaces()
{
    UseProgramCullingBackFaces(m_glnProgramID);
}

void IShader::UseProgramCullingBackFaces(GLuint glnProgramID)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(glnProgramID);
}

void IShader::DrawMeshesWithColorTexture(TexturedModel* pTexturedModel, GLint iColorTextureLocation)
{
    for (unsigned int nMeshID = 0; nMeshID < pTexturedModel->GetNumMeshes(); ++nMeshID)
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pTexturedModel->GetMeshTextureID(nMeshID, Color));
        glUniform1i(iColorTextureLocation, 0);
        pTexturedModel->RenderMesh(nMeshID);
    }
}

void IShader::DrawMeshesWithImage(TexturedModel* pTexturedModel, GLuint glnImageTextureID, GLint iImageLocation)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glnImageTextureID);
    glUniform1i(iImageLocation, 0);
    for (unsigned int nMeshID = 0; nMeshID < pTexturedModel->GetNumMeshes(); ++nMeshID)
        pTexturedModel->RenderMesh(nMeshID);
}

bool IShader::CheckListedProgram(const char* pVertexShaderName, const char* pFragmentShaderName)
{
    const char* const apPaths[] = {DataFileList::PathOf(DataFile::Shader, pVertexShaderName),
                                   DataFileList::PathOf(DataFile::Shader, pFragmentShaderName)};
    const GLenum aeTypes[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    GLuint aglnShaders[] = {0, 0};
    bool bOk = true;
    for (int i = 0; i < 2 && bOk; ++i)
    {
        std::string source;
        const std::string* pPrelude = nullptr;
        bOk = ReadFile(apPaths[i], source) && (pPrelude = Prelude()) != nullptr;
        if (!bOk)
            break;
        aglnShaders[i] = glCreateShader(aeTypes[i]);
        bOk = CompileTexts(nullptr, aglnShaders[i], StageTextsOf(aeTypes[i], *pPrelude, source, std::string()),
                           apPaths[i]);
    }
    if (bOk)
    {
        const GLuint glnProgram = glCreateProgram();
        glAttachShader(glnProgram, aglnShaders[0]);
        glAttachShader(glnProgram, aglnShaders[1]);
        glLinkProgram(glnProgram);
        GLint iLinked = GL_FALSE;
        glGetProgramiv(glnProgram, GL_LINK_STATUS, &iLinked);
        bOk = iLinked == GL_TRUE;
        if (!bOk)
            std::cerr << "Cannot link shader program " << apPaths[0] << " + " << apPaths[1] << ": "
                      << ReasonIn(InfoLog(glnProgram)) << "\n";
        glDeleteProgram(glnProgram);
    }
    for (const GLuint glnShader : aglnShaders)
        if (glnShader != 0)
            glDeleteShader(glnShader);
    return bOk;
}

std::string IShader::InfoLog(GLuint glnObjectID)
{
    const bool bIsShader = glIsShader(glnObjectID) == GL_TRUE;
    GLint iLength = 0;
    if (bIsShader)
        glGetShaderiv(glnObjectID, GL_INFO_LOG_LENGTH, &iLength);
    else
        glGetProgramiv(glnObjectID, GL_INFO_LOG_LENGTH, &iLength);
    if (iLength <= 0)
        return std::string();

    // The length counts the terminating zero.
    std::unique_ptr<char[]> pLog(new char[iLength]);
    if (bIsShader)
        glGetShaderInfoLog(glnObjectID, iLength, nullptr, pLog.get());
    else
        glGetProgramInfoLog(glnObjectID, iLength, nullptr, pLog.get());
    return pLog.get();
}

std::string IShader::PrintInfoLog(GLuint glnObjectID)
{
    const std::string log = InfoLog(glnObjectID);
    if (log.empty())
        return log;
    m_pLogChannel->Write(LogChannel::ERROR, log);
    return log.substr(0, log.find('\n'));
}

std::string IShader::ReasonIn(const std::string& log)
{
    return log.empty() ? "the driver gave no reason" : log.substr(0, log.find('\n'));
}

} // namespace QORV
