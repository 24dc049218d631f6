// Every data file the program loads, damaged four ways (missing, empty, cut to its
// first half, replaced by random bytes of the same size), each in its own copy of
// the tree: the real program must end with a failure status after one line on
// standard error that names the file and the reason, and no check's trace after it;
// never a crash or a hang. Where a damage is accepted, the program must go on drawing a sound picture.
// One file of each kind is also replaced by what is not a file at all (a FIFO, a link
// to an endless device, a directory): those must end the same way, within the time
// limit and without running away with memory. The astronaut's model is also cut
// between two meshes, where it is whole but short: the program must draw without the
// meshes it lost.
#include "ImageCompare.h"
#include "ProgramRun.h"
#include "QORV_DataFileList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace QORV::Test;
namespace fs = std::filesystem;

namespace
{

const char* const kProgram = "halcyra-800x600";
// A failing start-up ends in a few seconds; the limit only catches a hang.
const double kTimeLimit = 60.0;
// A failing start-up stays below the program's own peak on sound files; a file read
// without end goes far past twice that. Measured in the same build, since a sanitizer
// build or larger art moves the normal peak.
const long kPeakResidentMargin = 2;
// How long the sound program draws before its peak is taken.
const double kNormalRunSeconds = 6.0;
const int kParallelRuns = 2;

enum Damage
{
    Missing,
    Empty,
    Truncated,
    Garbage,
    DamageCount,
    // Not files at all, far too many materials, a model cut short: only for some files.
    Fifo = DamageCount,
    EndlessDevice,
    Directory,
    ManyMaterials,
    FewerMeshes,
    AllDamageCount
};
const char* const kDamageNames[AllDamageCount] = {"missing",           "empty",
                                                  "truncated",         "garbage",
                                                  "as a FIFO",         "as a link to /dev/zero",
                                                  "as a directory",    "with 100,000 materials",
                                                  "cut between meshes"};
// Cut to its first half; a shader just before "void main".

// How the program must end; each failing end has its own line on standard error.
enum class End
{
    Texture,         // stdout ends with the file's "Loading texture: " line
    Default,         // a default texture has no loading line: stdout ends where GLEW starts
    Unread,          // stdout ends with the file's "Loading: ", nothing compiled
    Compile,         // stdout ends with the file's "Loading: ", "Error at compiling: " and the info log
    Link,            // stdout ends with the pair's two "Loading: " lines and the link log
    PreludeCutShort, // compiles on its own, short of what a later file needs: that file's compile error
    Model,           // stdout ends with the last texture's loading line
    Sound,           // as a model
    // A shader pair first loaded after the first frame is checked at start-up, after
    // the models, without a line of its own: stdout ends with the last texture's
    // loading line and no shader was loaded. Its line on standard error is that of
    // a shader that cannot be read, compiled or linked.
    CheckedUnread,
    CheckedCompile,
    CheckedLink,
    Runs // accepted: the program draws a non-black picture and ends on Escape
};

struct FileRow
{
    const char* pPath;
    End aeEnd[DamageCount]; // missing, empty, truncated, garbage
};

const End T = End::Texture, D = End::Default, U = End::Unread, C = End::Compile, L = End::Link, M = End::Model,
          S = End::Sound, R = End::Runs, PK = End::PreludeCutShort, CU = End::CheckedUnread, CC = End::CheckedCompile;

// The pair drawn first when the sun comes on screen, some 28 s into the flight.
bool IsLoadedLater(const std::string& path)
{
    return path == "shader/LensFlare.vert" || path == "shader/LensFlare.frag";
}

// Every file the program loads, from the program's own list, with how each damage
// ends by the file's kind. A shader is cut just before its main function: what is
// left compiles, so that case reaches the link. A model cut in half mostly ends
// inside a number, which Assimp refuses; the earth and the moon end between lines
// and load with fewer faces, the sky box with three of its six meshes, which it
// refuses. A sound cut in half still plays. The flare program loads only when the
// sun first comes on screen, but a damaged flare shader ends the program at start-up.
// A material library holds only what the program's shaders never read: missing (said
// in one warning line), empty or cut in half, its model loads without it and draws
// the same picture; random bytes are refused before Assimp reads them.
const FileRow kModelsCutBetweenLines[] = {
    {"resources/models/earth.obj", {M, M, R, M}},
    {"resources/models/moon.obj", {M, M, R, M}},
};

FileRow RowOf(const QORV::DataFileEntry& entry)
{
    switch (entry.kind)
    {
    case QORV::DataFile::Shader:
        if (IsLoadedLater(entry.pPath))
            return {entry.pPath, {End::CheckedUnread, End::CheckedCompile, End::CheckedLink, End::CheckedCompile}};
        // The prelude is first read by the start-up check of the flare pair, so it fails
        // there when it is missing, empty or not GLSL. Cut in half, it ends between its
        // definitions and compiles: the first file that needs a lost one is named.
        if (std::string(entry.pName) == "Prelude.glsl")
            return {entry.pPath, {CU, CU, PK, CC}};
        return {entry.pPath, {U, C, L, C}};
    case QORV::DataFile::Texture:
        if (std::string(entry.pName) == "default")
            return {entry.pPath, {D, D, D, D}};
        return {entry.pPath, {T, T, T, T}};
    case QORV::DataFile::Sound:
        return {entry.pPath, {S, S, R, S}};
    case QORV::DataFile::MaterialLibrary:
        return {entry.pPath, {R, R, R, M}};
    default:
        for (const FileRow& row : kModelsCutBetweenLines)
            if (std::string(row.pPath) == entry.pPath)
                return row;
        return {entry.pPath, {M, M, M, M}};
    }
}

std::vector<FileRow> Rows()
{
    std::vector<FileRow> vRows;
    for (const QORV::DataFileEntry& entry : QORV::DataFileList::All())
        vRows.push_back(RowOf(entry));
    return vRows;
}

// The last texture the program loads, after which come the models and sounds.
std::string LastTexture()
{
    std::string last;
    for (const QORV::DataFileEntry& entry : QORV::DataFileList::All())
        if (entry.kind == QORV::DataFile::Texture)
            last = entry.pPath;
    return last;
}

// One file of each kind as something a hostile tester would put in its place. Opening
// a FIFO waits for a writer and /dev/zero never ends: each must be refused before it
// is opened, with a line that names the file and says what it is.
const struct
{
    const char* pPath;
    End eEnd;
} kHostileFiles[] = {
    {"shader/SimpleColoring.vert", U},  {"resources/textures/earth.tga", T}, {"resources/models/kapsel.obj", M},
    {"resources/models/kapsel.mtl", M}, {"resources/sounds/sound1.mp3", S},
};
const Damage kHostileDamages[] = {Fifo, EndlessDevice, Directory};

// What the line naming a hostile file says about it.
const char* ReasonOf(Damage eDamage)
{
    switch (eDamage)
    {
    case Fifo:
        return "it is a FIFO, not a regular file";
    case EndlessDevice:
        return "it is a character device, not a regular file";
    case Directory:
        return "it is a directory, not a regular file";
    case ManyMaterials:
        return "more than the";
    default:
        return nullptr;
    }
}

// How the one line on standard error begins; the damaged file is named after it.
const char* MessageOf(End eEnd)
{
    switch (eEnd)
    {
    case End::Texture:
    case End::Default:
        return "Cannot load texture file ";
    case End::Unread:
    case End::CheckedUnread:
        return "Cannot read shader file ";
    case End::Compile:
    case End::CheckedCompile:
    case End::PreludeCutShort:
        return "Cannot compile shader file ";
    case End::Link:
    case End::CheckedLink:
        return "Cannot link shader program ";
    case End::Model:
        return "Cannot import model file ";
    case End::Sound:
        return "Cannot load sound file ";
    default:
        return nullptr;
    }
}

// In one read, not byte by byte: byte by byte, the sanitizer build's test takes
// seconds over the earth's texture.
std::string ReadBytes(const fs::path& path)
{
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

bool IsShader(const std::string& path)
{
    return path.compare(0, 7, "shader/") == 0;
}

// A private tree of symbolic links to shader/ and resources/, with the one file
// replaced by a real, damaged file (or removed).
class DamagedTree
{
public:
    DamagedTree(const std::string& path, Damage eDamage, unsigned nSeed)
    {
        char aTemplate[] = "/tmp/halcyra-damaged-XXXXXX";
        m_Dir = mkdtemp(aTemplate);
        const fs::path root = HALCYRA_SOURCE_DIR;
        Shell("cp -rs '" + (root / "shader").string() + "' '" + (root / "resources").string() + "' '" + m_Dir + "/'");
        const fs::path target = fs::path(m_Dir) / path;
        fs::remove(target);
        if (eDamage == Missing)
            return;
        if (eDamage == Fifo)
        {
            mkfifo(target.c_str(), 0644);
            return;
        }
        if (eDamage == EndlessDevice)
        {
            fs::create_symlink("/dev/zero", target);
            return;
        }
        if (eDamage == Directory)
        {
            fs::create_directory(target);
            return;
        }
        std::string bytes;
        if (eDamage == Truncated)
        {
            // Only this damage reads the original (the earth's texture alone is 96 MiB).
            const std::string original = ReadBytes(root / path);
            const size_t nMain = original.find("void main");
            bytes = original.substr(0, IsShader(path) && nMain != std::string::npos ? nMain : original.size() / 2);
        }
        else if (eDamage == Garbage)
        {
            std::mt19937 random(nSeed);
            bytes.resize(fs::file_size(root / path));
            for (char& c : bytes)
                c = static_cast<char>(random() & 0xFF);
        }
        else if (eDamage == FewerMeshes)
        {
            // Up to the first object that begins after half the bytes.
            const std::string original = ReadBytes(root / path);
            bytes = original.substr(0, original.find("\no ", original.size() / 2) + 1);
        }
        else if (eDamage == ManyMaterials)
        {
            for (int n = 0; n < 100000; ++n)
                bytes += "newmtl m" + std::to_string(n) + "\nKd 1 1 1\n";
        }
        std::ofstream(target, std::ios::binary) << bytes;
    }
    ~DamagedTree() { fs::remove_all(m_Dir); }
    const std::string& Dir() const { return m_Dir; }

private:
    std::string m_Dir;
};

struct Case
{
    const char* pPath;
    Damage eDamage;
    End eEnd;
    unsigned nSeed; // fixed per file and damage: a garbage case is the same bytes on every run
    std::string Name() const { return std::string(pPath) + " " + kDamageNames[eDamage]; }
};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Index of the last line that starts with the prefix, or -1.
int LastLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        if (StartsWith(lines[i], prefix))
            return i;
    return -1;
}

// What a run left behind, in words, for the failure message and the summary.
std::string Describe(const ProgramResult& result)
{
    std::ostringstream ss;
    if (result.bTimedOut)
        ss << "still running after " << kTimeLimit << " s";
    else if (result.bSignalled)
        ss << "killed by a signal";
    else
        ss << "exit status " << result.iExitStatus;
    const std::vector<std::string> outLines = result.StdoutLines();
    ss << "\n  stderr: " << result.stderrText.substr(0, 600);
    ss << "\n  stdout ends:";
    for (size_t i = outLines.size() > 4 ? outLines.size() - 4 : 0; i < outLines.size(); ++i)
        ss << "\n    | " << outLines[i];
    return ss.str();
}

// True when a line holds the first text and, after it, the second.
bool HasLineWith(const std::string& text, const std::string& first, const std::string& second)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t nFirst = line.find(first);
        if (nFirst != std::string::npos && line.find(second, nFirst + first.size()) != std::string::npos)
            return true;
    }
    return false;
}

// The diagnostics a failing case must leave: a failure status, one line on standard
// error that names the file and gives a reason, and standard output ending where the
// damaged file stopped it.
void ExpectNamedFailure(const Case& c, const ProgramResult& result, long lPeakResidentLimitKiB)
{
    const std::string path = c.pPath;
    const End eEnd = c.eEnd;
    SCOPED_TRACE(c.Name() + ": " + Describe(result));
    ASSERT_FALSE(result.bTimedOut);
    ASSERT_FALSE(result.bSignalled);
    ASSERT_TRUE(result.bExited);
    EXPECT_EQ(result.iExitStatus, EXIT_FAILURE);
    EXPECT_EQ(result.stderrText.find("Assertion failed"), std::string::npos) << "a trace after the message";
    const std::string& err = result.stderrText;
    EXPECT_TRUE(!err.empty() && err.find('\n') == err.size() - 1) << "not exactly one line on standard error";
    // The ERROR header of the log's line may stand before the message on its line, once.
    const size_t nHeader = err.find("ERROR(");
    EXPECT_TRUE(nHeader == std::string::npos || err.find("ERROR(", nHeader + 1) == std::string::npos)
        << "a header said twice";
    const size_t nMessage = err.find(MessageOf(eEnd));
    // A prelude cut short is found missing in a file compiled after it.
    const size_t nPath = err.find(eEnd == End::PreludeCutShort ? "shader/" : path, nMessage);
    const size_t nReason = err.find(": ", nPath);
    EXPECT_NE(nMessage, std::string::npos) << "no \"" << MessageOf(eEnd) << "\"";
    EXPECT_NE(nPath, std::string::npos) << "the line does not name the file";
    EXPECT_TRUE(nReason != std::string::npos && nReason + 3 < err.size()) << "the line gives no reason";
    EXPECT_LT(result.lPeakResidentKiB, lPeakResidentLimitKiB);
    const char* pReason = ReasonOf(c.eDamage);
    if (pReason != nullptr)
    {
        EXPECT_TRUE(HasLineWith(result.stderrText, path, pReason)) << "no line names the file and what it is";
    }

    const std::vector<std::string> out = result.StdoutLines();
    ASSERT_FALSE(out.empty());
    const int iLast = static_cast<int>(out.size()) - 1;
    switch (eEnd)
    {
    case End::Texture:
        EXPECT_EQ(out[iLast], "DEBUG(TextureManager): Loading texture: " + path);
        break;
    case End::Default:
        // The defaults load before any named texture, right after GLEW starts.
        EXPECT_EQ(out[iLast], "DEBUG(QORVMain): Initializing GLEW");
        break;
    case End::Unread:
        // The file's loading line, then nothing compiled: stderr alone says why.
        EXPECT_EQ(out[iLast], "DEBUG(IShader): Loading: " + path);
        EXPECT_EQ(result.stdoutText.find("Error at compiling: "), std::string::npos);
        break;
    case End::Compile:
    {
        // The file's loading line, its compile error, then only the driver's log.
        const int iLoading = LastLineStartingWith(out, "DEBUG(IShader): Loading: ");
        ASSERT_GE(iLoading, 0);
        EXPECT_EQ(out[iLoading], "DEBUG(IShader): Loading: " + path);
        ASSERT_LE(iLoading + 2, iLast) << "no compile error and info log after the loading line";
        EXPECT_EQ(out[iLoading + 1], "Error at compiling: " + path);
        EXPECT_NE(out[iLoading + 2].find("error"), std::string::npos);
        break;
    }
    case End::PreludeCutShort:
    {
        const int iLoading = LastLineStartingWith(out, "DEBUG(IShader): Loading: ");
        ASSERT_GE(iLoading, 0);
        ASSERT_LE(iLoading + 2, iLast) << "no compile error and info log after the loading line";
        const std::string file = out[iLoading].substr(std::string("DEBUG(IShader): Loading: ").size());
        EXPECT_EQ(out[iLoading + 1], "Error at compiling: " + file);
        EXPECT_NE(result.stderrText.find("Cannot compile shader file " + file), std::string::npos);
        break;
    }
    case End::Link:
    {
        // Both files of the pair loaded and compiled; the link log closes the output.
        const int iLoading = LastLineStartingWith(out, "DEBUG(IShader): Loading: ");
        ASSERT_GE(iLoading, 1);
        EXPECT_TRUE(out[iLoading] == "DEBUG(IShader): Loading: " + path ||
                    out[iLoading - 1] == "DEBUG(IShader): Loading: " + path);
        EXPECT_EQ(result.stdoutText.find("Error at compiling: "), std::string::npos);
        ASSERT_GT(iLast, iLoading) << "no link log after the loading lines";
        EXPECT_NE(out[iLoading + 1].find("error"), std::string::npos);
        break;
    }
    case End::Model:
    case End::Sound:
        // Models and sounds load after the last texture; the screen quad only with the
        // post-processing, after every shader of the first frame's scene passes, and so
        // does its material library.
        if (path == QORV::DataFileList::PathOf(QORV::DataFile::Model, "screenquad") ||
            path == QORV::DataFileList::PathOf(QORV::DataFile::MaterialLibrary, "screenquad"))
            EXPECT_TRUE(StartsWith(out[iLast], "DEBUG(IShader): Loading: shader/"));
        else
            EXPECT_EQ(out[iLast], "DEBUG(TextureManager): Loading texture: " + LastTexture());
        break;
    case End::CheckedUnread:
    case End::CheckedCompile:
    case End::CheckedLink:
        EXPECT_EQ(out[iLast], "DEBUG(TextureManager): Loading texture: " + LastTexture());
        EXPECT_EQ(result.stdoutText.find("DEBUG(IShader)"), std::string::npos) << "a shader was loaded";
        break;
    default:
        break;
    }
}

std::vector<std::string> ProgramEnvironment()
{
    return {"SDL_AUDIODRIVER=dummy"};
}

std::string WaitForWindow(RunningProgram& program)
{
    for (int i = 0; i < 600 && program.IsRunning(); ++i)
    {
        const std::string wid = Shell("xdotool search --all --pid " + std::to_string(program.Pid()) +
                                      " --name '^HALCYRA - OpenGL' 2>/dev/null | head -n 1");
        if (!wid.empty())
            return wid.substr(0, wid.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

// The program's peak resident memory on the undamaged data, drawing the flight for a
// few seconds and then ended with Escape; 0 when it could not be measured.
long NormalPeakResidentKiB()
{
    for (int iAttempt = 0; iAttempt < 2; ++iAttempt)
    {
        RunningProgram program({BinaryPath(kProgram)}, HALCYRA_SOURCE_DIR, ProgramEnvironment());
        const std::string wid = WaitForWindow(program);
        if (!wid.empty())
            std::this_thread::sleep_for(std::chrono::duration<double>(kNormalRunSeconds));
        Shell("xdotool keydown Escape; sleep 0.3; xdotool keyup Escape");
        const ProgramResult result = program.Wait(kTimeLimit);
        if (!wid.empty() && result.bExited && result.iExitStatus == 0)
            return result.lPeakResidentKiB;
    }
    return 0;
}

// An accepted damage: the program must keep going, show a picture that is not
// black, and still end cleanly on Escape. Runs alone, so the screen is its own.
void ExpectRunsAndDraws(const Case& c, const std::string& treeDir, bool bRetried = false)
{
    RunningProgram program({BinaryPath(kProgram)}, treeDir, ProgramEnvironment());
    const std::string wid = WaitForWindow(program);
    // A program that could not even connect to the test's X server says nothing
    // about its data: run that case once more.
    if (wid.empty() && !bRetried)
    {
        const ProgramResult early = program.Wait(kTimeLimit);
        if (early.stderrText.find("Halcyra needs a display") != std::string::npos)
        {
            std::cout << "  again " << c.Name() << " (no connection to the X server)\n";
            ExpectRunsAndDraws(c, treeDir, true);
            return;
        }
    }
    float fBest = 0.0f;
    const std::string shot = std::string(HALCYRA_TEST_OUTPUT_DIR) + "/damaged-" +
                             std::regex_replace(c.Name(), std::regex("[/ .]"), "_") + ".png";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kTimeLimit);
    while (!wid.empty() && program.IsRunning() && fBest < 8.0f && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        // import waits for ever on a window that goes away under it.
        Shell("timeout 10 import -window " + wid + " '" + shot + "' 2>/dev/null");
        Image image;
        if (LoadPNG(shot, image) && image.iWidth > 0)
            fBest = std::max(fBest, image.MeanLuminance(0, 0, image.iWidth, image.iHeight));
    }
    const bool bWasRunning = program.IsRunning();
    Shell("xdotool keydown Escape; sleep 0.3; xdotool keyup Escape");
    const ProgramResult result = program.Wait(kTimeLimit);
    SCOPED_TRACE(c.Name() + ": " + Describe(result));
    EXPECT_FALSE(wid.empty()) << "no window";
    EXPECT_TRUE(bWasRunning) << "ended before it drew a picture";
    EXPECT_GE(fBest, 8.0f) << "only a black picture, see " << shot;
    EXPECT_TRUE(result.bExited && result.iExitStatus == 0);
}

int FailureCount()
{
    const testing::TestResult* pResult = testing::UnitTest::GetInstance()->current_test_info()->result();
    int iFailures = 0;
    for (int i = 0; i < pResult->total_part_count(); ++i)
        iFailures += pResult->GetTestPartResult(i).failed() ? 1 : 0;
    return iFailures;
}

} // namespace

// The table is the program's list of the files it loads: every one exists, and the
// models named for their own ends are on it.
TEST(DamagedFiles, TableNamesEveryFileTheCodeLoads)
{
    std::set<std::string> inTable;
    for (const FileRow& row : Rows())
    {
        inTable.insert(row.pPath);
        EXPECT_TRUE(fs::exists(fs::path(HALCYRA_SOURCE_DIR) / row.pPath)) << row.pPath;
    }
    for (const FileRow& row : kModelsCutBetweenLines)
        EXPECT_EQ(inTable.count(row.pPath), 1u) << row.pPath;
    EXPECT_EQ(inTable.size(), 18u + 32u + 7u + 7u + 2u);
}

TEST(DamagedFiles, EachEndsAtItsNamedCheckOrRunsSoundly)
{
    // HALCYRA_DAMAGED_ONLY=<part of a path> runs only the matching rows, when mending one.
    const char* pOnly = std::getenv("HALCYRA_DAMAGED_ONLY");
    std::vector<Case> vFailing, vAccepted;
    const std::vector<FileRow> vRows = Rows();
    for (const FileRow& row : vRows)
    {
        if (pOnly != nullptr && std::string(row.pPath).find(pOnly) == std::string::npos)
            continue;
        for (int d = 0; d < DamageCount; ++d)
        {
            const unsigned nSeed = 2026u + static_cast<unsigned>((&row - vRows.data()) * DamageCount + d);
            const Case c{row.pPath, static_cast<Damage>(d), row.aeEnd[d], nSeed};
            (c.eEnd == End::Runs ? vAccepted : vFailing).push_back(c);
        }
    }
    for (const auto& file : kHostileFiles)
    {
        if (pOnly != nullptr && std::string(file.pPath).find(pOnly) == std::string::npos)
            continue;
        for (const Damage eDamage : kHostileDamages)
            vFailing.push_back(Case{file.pPath, eDamage, file.eEnd, 0});
        if (std::string(file.pPath).find(".mtl") != std::string::npos)
            vFailing.push_back(Case{file.pPath, ManyMaterials, file.eEnd, 0});
    }
    const char* const pShortModel = "resources/models/astronaut_v2.obj";
    if (pOnly == nullptr || std::string(pShortModel).find(pOnly) != std::string::npos)
        vAccepted.push_back(Case{pShortModel, FewerMeshes, End::Runs, 0});

    const long lNormalPeakKiB = NormalPeakResidentKiB();
    ASSERT_GT(lNormalPeakKiB, 0) << "the program did not run on the undamaged data";
    const long lPeakResidentLimitKiB = kPeakResidentMargin * lNormalPeakKiB;
    std::cout << "Peak resident memory on sound data: " << lNormalPeakKiB / 1024 << " MiB; limit "
              << lPeakResidentLimitKiB / 1024 << " MiB\n";

    int iRun = 0, iClean = 0;
    using Clock = std::chrono::steady_clock;
    auto Judge = [&](const Case& c, const std::function<void()>& check, Clock::time_point start) {
        const int iBefore = FailureCount();
        check();
        const bool bThisFailed = FailureCount() != iBefore;
        ++iRun;
        iClean += bThisFailed ? 0 : 1;
        const double dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::cout << "  " << (bThisFailed ? "FAIL " : "ok   ") << c.Name() << " ("
                  << static_cast<int>(dSeconds * 10) / 10.0 << " s)\n";
    };

    // Failing start-ups, two at a time, polled from this one thread.
    struct Slot
    {
        std::unique_ptr<DamagedTree> pTree;
        std::unique_ptr<RunningProgram> pProgram;
        const Case* pCase = nullptr;
        std::chrono::steady_clock::time_point start;
        bool bRetried = false;
    };
    std::vector<Slot> vSlots(kParallelRuns);
    auto StartIn = [](Slot& slot) {
        slot.pProgram = std::make_unique<RunningProgram>(std::vector<std::string>{BinaryPath(kProgram)},
                                                         slot.pTree->Dir(), ProgramEnvironment());
        slot.start = std::chrono::steady_clock::now();
    };
    size_t nNext = 0;
    for (;;)
    {
        bool bBusy = false;
        for (Slot& slot : vSlots)
        {
            if (slot.pCase != nullptr)
            {
                const double dElapsed =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - slot.start).count();
                if (slot.pProgram->IsRunning() && dElapsed < kTimeLimit)
                {
                    bBusy = true;
                    continue;
                }
                const ProgramResult result = slot.pProgram->Wait(0.0);
                // A program that could not even connect to the test's X server says
                // nothing about its data: run that case once more.
                if (!slot.bRetried && result.stderrText.find("Halcyra needs a display") != std::string::npos)
                {
                    std::cout << "  again " << slot.pCase->Name() << " (no connection to the X server)\n";
                    StartIn(slot);
                    slot.bRetried = true;
                    bBusy = true;
                    continue;
                }
                Judge(
                    *slot.pCase, [&] { ExpectNamedFailure(*slot.pCase, result, lPeakResidentLimitKiB); }, slot.start);
                slot.pProgram.reset();
                slot.pTree.reset();
                slot.pCase = nullptr;
            }
            if (nNext < vFailing.size())
            {
                slot.pCase = &vFailing[nNext++];
                slot.bRetried = false;
                slot.pTree = std::make_unique<DamagedTree>(slot.pCase->pPath, slot.pCase->eDamage, slot.pCase->nSeed);
                StartIn(slot);
                bBusy = true;
            }
        }
        if (!bBusy)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // Accepted damages, one at a time.
    for (size_t n = 0; n < vAccepted.size(); ++n)
    {
        const Case& c = vAccepted[n];
        const Clock::time_point start = Clock::now();
        DamagedTree tree(c.pPath, c.eDamage, c.nSeed);
        Judge(
            c, [&] { ExpectRunsAndDraws(c, tree.Dir()); }, start);
    }

    std::cout << "Damaged files: " << iRun << " cases run, " << iClean << " ended cleanly\n";
}

namespace
{

// An 8192 x 8192 RGB TGA in run-length packets of one colour: 2 MiB on disk, 192 MiB decoded.
std::string LargeRunLengthImage()
{
    const int iSide = 8192;
    std::string bytes(18, '\0');
    bytes[2] = 10; // run-length true colour
    bytes[12] = bytes[14] = static_cast<char>(iSide & 0xFF);
    bytes[13] = bytes[15] = static_cast<char>(iSide >> 8);
    bytes[16] = 24;
    const std::string packet = {static_cast<char>(0x80 | 127), 40, 80, 120};
    bytes.reserve(bytes.size() + static_cast<size_t>(iSide) * iSide / 128 * packet.size());
    for (int n = 0; n < iSide * (iSide / 128); ++n)
        bytes += packet;
    return bytes;
}

// Three corners and two million faces on them: under the model cap, but an import of
// gigabytes.
std::string ManyFacesModel()
{
    std::string text = "o Many\nv 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (int n = 0; n < 2000000; ++n)
        text += "f 1 2 3\n";
    return text;
}

} // namespace

// Every file within its own cap, but together far more than the art: the file that
// would pass the one budget of textures and models is named, before the memory is taken.
TEST(DamagedFiles, DataTooLargeTogetherIsRefusedByName)
{
    const std::string image = LargeRunLengthImage();
    const std::vector<std::string> vSky = {"resources/textures/space_skybox/front.tga",
                                           "resources/textures/space_skybox/back.tga",
                                           "resources/textures/space_skybox/left.tga",
                                           "resources/textures/space_skybox/right.tga",
                                           "resources/textures/space_skybox/top.tga",
                                           "resources/textures/space_skybox/bottom.tga",
                                           "resources/textures/earth.tga",
                                           "resources/textures/moon.tga"};
    const struct
    {
        std::vector<std::string> vPaths; // replaced by the content
        std::string content;
        std::string refused; // the file the line must name
        const char* pMessage;
    } aCases[] = {
        {vSky, image, vSky[2], "Cannot load texture file "},
        {{"resources/models/kapsel.obj"}, ManyFacesModel(), "resources/models/kapsel.obj", "Cannot import model file "},
    };
    for (const auto& c : aCases)
    {
        DamagedTree tree(c.vPaths.front(), Missing, 0);
        for (const std::string& path : c.vPaths)
        {
            fs::remove(fs::path(tree.Dir()) / path);
            std::ofstream(fs::path(tree.Dir()) / path, std::ios::binary) << c.content;
        }
        const ProgramResult result = RunProgram({BinaryPath(kProgram)}, tree.Dir(), kTimeLimit, ProgramEnvironment());
        SCOPED_TRACE(c.refused + ": " + Describe(result));
        ASSERT_TRUE(result.bExited);
        EXPECT_EQ(result.iExitStatus, EXIT_FAILURE);
        EXPECT_EQ(result.stderrText.find(c.pMessage + c.refused + ": "), 0u);
        EXPECT_NE(result.stderrText.find("past their budget of 512 MiB"), std::string::npos);
        EXPECT_EQ(std::count(result.stderrText.begin(), result.stderrText.end(), '\n'), 1);
        // The program's own peak is some 700 MiB; the budget keeps the decoded data
        // far below what these files would take.
        EXPECT_LT(result.lPeakResidentKiB, 1200L * 1024);
    }
}
