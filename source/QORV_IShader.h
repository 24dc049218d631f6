// Base of the shader classes: one vertex and one fragment GLSL file, read at run
// time, become one linked program; each stage is compiled with the shared prelude
// (shader/Prelude.glsl) in front of its own text. Compile and link failures are
// reported with the driver's info log and fail the load, so a broken pair never
// reaches the screen. A pair may also become one program per case of its fragment
// stage, each compiled from the same text with its own "#define" line in front, so
// that every draw runs only the code of its own case.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

namespace QORV
{

struct LogChannel;
class TexturedModel;

class IShader
{
public:
    IShader(const IShader&) = delete;
    IShader& operator=(const IShader&) = delete;

    // The strings a stage is compiled from: the version line every stage starts with
    // and the stage's macro (VERTEX_STAGE, FRAGMENT_STAGE), the case's defines (empty
    // for the file as it is), the prelude, then the file with its own version line
    // blanked, numbered as in the file. The version lines come from ShaderDialect.
    static std::vector<std::string> StageTexts(GLenum eStage, const std::string& prelude, const std::string& source,
                                               const std::string& defines = std::string());

    // The program object LoadProgram made, the first case's of LoadListedCases; 0 before it.
    GLuint GetProgramID() const { return m_glnProgramID; }

    // Whether a listed pair would load: both files read, compiled and linked into a
    // program that is deleted again, with no log line. For a pair first loaded after
    // the first frame, so that a damaged one fails at start-up; a failure is said in
    // one line on standard error, as loading the pair would say it.
    static bool CheckListedProgram(const char* pVertexShaderName, const char* pFragmentShaderName);

protected:
    IShader();
    ~IShader() = default;

    // True when both files compiled and the program linked.
    bool LoadProgram(const char* pVertexShaderPath, const char* pFragmentShaderPath);
    // LoadProgram for a pair named in the list of data files ("Blending.vert", "Blending.frag").
    bool LoadListedProgram(const char* pVertexShaderName, const char* pFragmentShaderName);
    // LoadListedProgram once for each of the cases, the defines put in front of the
    // fragment stage ("" for the file as it is). Each file is announced and read once;
    // the programs share the one vertex stage. The first case's program is
    // m_glnProgramID; all of them are m_vglnCaseProgramIDs, in the cases' order.
    bool LoadListedCases(const char* pVertexShaderName, const char* pFragmentShaderName,
                         const std::vector<std::string>& vCases);
    // LoadListedCases for a pair given by its paths.
    bool LoadProgramCases(const char* pVertexShaderPath, const char* pFragmentShaderPath,
                          const std::vector<std::string>& vCases);

    // The whole text of the file; false, with a line on standard error saying why,
    // when it is missing or not a shader file it may read.
    static bool ReadFile(const char* pPath, std::string& text);

    // The shared GLSL put in front of every stage; null, with a line on standard error,
    // when it cannot be read or is empty.
    static const std::string* Prelude();
    static const char* PreludePath();

    // Writes the object's info log as one ERROR line and returns its first line; an
    // empty log writes nothing and returns "".
    std::string PrintInfoLog(GLuint glnObjectID);

    // How the textured and screen-quad draws begin: back faces culled (and left
    // so afterwards), then this program (or one of its cases' programs).
    void UseProgramCullingBackFaces();
    void UseProgramCullingBackFaces(GLuint glnProgramID);

    // Each mesh with its colour texture on unit 0 for the given sampler. The mesh
    // count is read again after every mesh.
    void DrawMeshesWithColorTexture(TexturedModel* pTexturedModel, GLint iColorTextureLocation);
    // Each mesh with the one image on unit 0 for the given sampler: the screen quad over
    // a pass's input.
    void DrawMeshesWithImage(TexturedModel* pTexturedModel, GLuint glnImageTextureID, GLint iImageLocation);

    LogChannel* m_pLogChannel;
    GLuint m_glnVertexShaderID;
    GLuint m_glnFragmentShaderID;
    GLuint m_glnProgramID;
    std::vector<GLuint> m_vglnCaseProgramIDs;

private:
    // The object's whole info log; "" when it has none.
    static std::string InfoLog(GLuint glnObjectID);
    // A log's first line as the reason a compile or link failed.
    static std::string ReasonIn(const std::string& log);

    // StageTexts, or for a file that is not text the file alone.
    static std::vector<std::string> StageTextsOf(GLenum eStage, const std::string& prelude, const std::string& source,
                                                 const std::string& defines);
    // Compiles the texts into the shader object; a failure is reported as the file's,
    // in the log too when a channel is given.
    static bool CompileTexts(LogChannel* pLogChannel, GLuint glnShaderID, const std::vector<std::string>& texts,
                             const char* pPath);

    // Announces and reads one stage's file, with the prelude; reports a failure.
    bool ReadStage(const char* pPath, std::string& source);
    // Creates and compiles one stage from the text read; reports a failure.
    bool CompileShader(GLenum eShaderType, const char* pPath, const std::string& source, const std::string& defines,
                       GLuint& glnShaderID);
    // Links the vertex stage and the given fragment stage into a new program; reports a failure.
    bool LinkProgram(GLuint glnFragmentShaderID, const char* pVertexShaderPath, const char* pFragmentShaderPath,
                     GLuint& glnProgramID);
};

} // namespace QORV
