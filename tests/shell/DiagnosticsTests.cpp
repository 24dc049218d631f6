// Log line formats, the stream split of error lines, the GL error check and the
// invariant checks that end the program, with their trace or after a report.
#include "QORV_Check.h"
#include "QORV_GLError.h"
#include "QORV_LogChannel.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <deque>
#include <unistd.h>

// This test binary supplies glGetError itself, so that the error queue is scripted:
// a real driver keeps only one error flag at a time.
namespace
{
std::deque<GLenum> s_PendingErrors;
}

extern "C" GLenum glGetError()
{
    if (s_PendingErrors.empty())
        return GL_NO_ERROR;
    const GLenum eError = s_PendingErrors.front();
    s_PendingErrors.pop_front();
    return eError;
}

namespace
{

using QORV::LogChannel;

struct CapturedLine
{
    std::string stdoutText;
    std::string stderrText;
};

template <typename Write>
CapturedLine Capture(Write write)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    write();
    std::cout.flush();
    CapturedLine captured;
    captured.stdoutText = testing::internal::GetCapturedStdout();
    captured.stderrText = testing::internal::GetCapturedStderr();
    return captured;
}

TEST(LogChannel, DebugLineGoesWholeToStandardOutput)
{
    LogChannel channel("TextureManager");
    const CapturedLine line = Capture(
        [&] { channel.Write(LogChannel::DEBUG, "Loading texture: ", "resources/textures/earth.tga"); });
    EXPECT_EQ(line.stdoutText, "DEBUG(TextureManager): Loading texture: resources/textures/earth.tga\n");
    EXPECT_EQ(line.stderrText, "");
}

TEST(LogChannel, ErrorLineSplitsHeaderAndMessage)
{
    LogChannel channel("IShader");
    const CapturedLine line = Capture(
        [&] { channel.Write(LogChannel::ERROR, "Error at compiling: ", "shader/Parallax.frag"); });
    EXPECT_EQ(line.stderrText, "ERROR(IShader): ");
    EXPECT_EQ(line.stdoutText, "Error at compiling: shader/Parallax.frag\n");
}

TEST(LogChannel, EntryPointWritesWithItsOwnTagAndNumbersInDecimal)
{
    const CapturedLine line = Capture(
        [] { LogChannel::WriteLine(LogChannel::DEBUG, "QORVMain", "Initializing GLFW"); });
    EXPECT_EQ(line.stdoutText, "DEBUG(QORVMain): Initializing GLFW\n");
    const CapturedLine number = Capture([] { LogChannel::WriteLine(LogChannel::DEBUG, "T", "n = ", 0x505u); });
    EXPECT_EQ(number.stdoutText, "DEBUG(T): n = 1285\n");
}

TEST(CheckGLError, ReportsOneErrorPerCallInDecimal)
{
    s_PendingErrors = {GL_OUT_OF_MEMORY, GL_INVALID_ENUM};
    const CapturedLine first = Capture([] { QORV::CheckGLError(); });
    EXPECT_EQ(first.stderrText, "ERROR(OPENGL): ");
    EXPECT_EQ(first.stdoutText, "An OpenGL error occurred: 1285\n");

    const CapturedLine second = Capture([] { QORV::CheckGLError(); });
    EXPECT_EQ(second.stdoutText, "An OpenGL error occurred: 1280\n");

    const CapturedLine none = Capture([] { QORV::CheckGLError(); });
    EXPECT_EQ(none.stdoutText, "");
    EXPECT_EQ(none.stderrText, "");
}

TEST(CheckDeathTest, FalseConditionReportsTextFileAndLineAndFails)
{
    const int iOk = 0;
    EXPECT_EXIT(QORV_CHECK(iOk), testing::ExitedWithCode(EXIT_FAILURE),
                "Assertion failed: iOk, file tests/shell/DiagnosticsTests.cpp, line [0-9]+");
}

// Standard output is sent to standard error in the dying child, so the pattern sees
// both: the log line written before is flushed, and nothing follows it.
TEST(CheckDeathTest, ReportedFailureEndsWithTheSameStatusAndAddsNothing)
{
    const int iOk = 0;
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            std::cout << "the line that said it";
            QORV_CHECK_REPORTED(iOk);
        },
        testing::ExitedWithCode(EXIT_FAILURE), "^the line that said it$");
}

TEST(Check, TrueConditionHasNoEffect)
{
    const CapturedLine line = Capture([] {
        QORV_CHECK(1 + 1 == 2);
        QORV_CHECK_REPORTED(1 + 1 == 2);
    });
    EXPECT_EQ(line.stdoutText + line.stderrText, "");
}

} // namespace
