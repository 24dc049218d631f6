// The one command-line parser every executable uses: strict numbers, the answers to
// --help and --version, the one line that refuses an argument, and the switch words
// HALCYRA_REDRAW_ALL accepts.
#include "QORV_CommandLine.h"
#include "QORV_Startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace QORV;

// Both ends of the range 1 to 1000 are accepted, and their neighbours 0 and 1001 are refused. The
// text must be bare decimal digits: a sign, a space, a hex prefix or trailing letters refuse it,
// and so does a number too long for a long.
TEST(CommandLine, IntegersAreTheWholeArgumentWithinTheirRange)
{
    const struct
    {
        const char* pText;
        bool bAccepted;
        // Read only for accepted rows; the 0 in a refused row is a filler.
        long lValue;
    } aCases[] = {
        {"30", true, 30},   {"1", true, 1},     {"1000", true, 1000},
        {"0", false, 0},    {"1001", false, 0}, {"1x", false, 0},
        {"5abc", false, 0}, {"", false, 0},     {" 5", false, 0},
        {"5 ", false, 0},   {"+5", false, 0},   {"-5", false, 0},
        {"0x10", false, 0}, {"3.0", false, 0},  {"99999999999999999999", false, 0},
    };
    for (const auto& c : aCases)
    {
        // -1 lies outside the range and is no row's value, so it shows whether a refused text has
        // overwritten the caller's variable.
        long lValue = -1;
        EXPECT_EQ(CommandLine::ReadInteger(c.pText, 1, 1000, lValue), c.bAccepted) << "'" << c.pText << "'";
        if (c.bAccepted)
            EXPECT_EQ(lValue, c.lValue) << c.pText;
        else
            EXPECT_EQ(lValue, -1) << "a refused value leaves the old one: " << c.pText;
    }
}

// Unlike integers, numbers may carry a minus sign and may start with the point, but exponents,
// "nan", "inf" and a decimal comma are refused.
TEST(CommandLine, NumbersAreTheWholeArgumentFiniteAndWithinTheirRange)
{
    const struct
    {
        const char* pText;
        bool bAccepted;
        double dValue;
    } aCases[] = {
        {"32", true, 32.0},   {"0.5", true, 0.5}, {".5", true, 0.5},  {"-10", true, -10.0}, {"5abc", false, 0},
        {"1e3", false, 0},    {"nan", false, 0},  {"inf", false, 0},  {"", false, 0},       {"100.5", false, 0},
        {"-100.5", false, 0}, {"1,5", false, 0},  {"0.5 ", false, 0},
    };
    for (const auto& c : aCases)
    {
        // 7 is no row's value, so one comparison serves both outcomes: an accepted text must have
        // replaced it, a refused one must have left it. Comparing exactly is sound, as 32, 0.5 and
        // -10 have exact binary forms.
        double dValue = 7.0;
        EXPECT_EQ(CommandLine::ReadNumber(c.pText, -100.0, 100.0, dValue), c.bAccepted) << "'" << c.pText << "'";
        EXPECT_EQ(dValue, c.bAccepted ? c.dValue : 7.0) << c.pText;
    }

    std::vector<double> vValues;
    EXPECT_TRUE(CommandLine::ReadNumbers("0.5,10,-3", -100.0, 100.0, vValues));
    EXPECT_EQ(vValues, (std::vector<double>{0.5, 10.0, -3.0}));
    // An empty item refuses the whole list, wherever it stands. What vValues holds after a refusal
    // is not checked.
    for (const char* pText : {"", "1,", ",1", "1,,2", "1;2", "1,2x"})
        EXPECT_FALSE(CommandLine::ReadNumbers(pText, -100.0, 100.0, vValues)) << pText;
}

// Ranges in help and error texts must be readable by the parser itself. Usual stream formatting
// would turn 1000000 into 1e+06, an exponent form that ReadNumber refuses.
TEST(CommandLine, RangesAreSaidAsTheParserReadsThem)
{
    for (double dValue : {1000000.0, 0.1, -2.5, 80.0, 0.0})
    {
        const std::string text = CommandLine::Format(dValue);
        double dRead = 7.0;
        EXPECT_TRUE(CommandLine::ReadNumber(text, -1e7, 1e7, dRead)) << text;
        // The text must give back the very same double, even for 0.1, which has no exact binary
        // form.
        EXPECT_EQ(dRead, dValue) << text;
    }
    EXPECT_EQ(CommandLine::Format(1000000.0), "1000000");
}

TEST(CommandLine, OnAndOffWords)
{
    for (const char* pOn : {"1", "true", "yes", "on", "ON", "True"})
    {
        // Starts as the opposite of the expected result, here and for the off words, so a call
        // that returns true without writing the value fails.
        bool bValue = false;
        EXPECT_TRUE(CommandLine::ReadOnOff(pOn, bValue) && bValue) << pOn;
    }
    for (const char* pOff : {"0", "false", "no", "off", "OFF"})
    {
        bool bValue = true;
        EXPECT_TRUE(CommandLine::ReadOnOff(pOff, bValue) && !bValue) << pOff;
    }
    for (const char* pNeither : {"", "2", "maybe", "onn", " on", "y"})
    {
        bool bValue = false;
        EXPECT_FALSE(CommandLine::ReadOnOff(pNeither, bValue)) << "'" << pNeither << "'";
    }
}

// The parse of an argument list, what it wrote and what it set.
struct Parsed
{
    int iStatus = 0;
    std::string out;
    std::string err;
    // This and dAt start at the values the options have as defaults; a parse that does not name
    // the option must leave them.
    int iFrames = 30;
    double dAt = 32.0;
    bool bOverlay = false;
    bool bStill = false;
    std::string operand;
};

// Runs one fixed set of options over the given arguments, which come without the program name. The
// parser writes straight into the fields of the returned struct, so they show both what was set
// and what was left alone.
Parsed Parse(std::vector<std::string> arguments)
{
    Parsed parsed;
    CommandLine commandLine("/usr/bin/tool", "a tool for tests.");
    commandLine.AddInteger("--frames", "N", "frames", 1, 1000, parsed.iFrames);
    commandLine.AddNumber("--at", "SECONDS", "where", 0.0, 80.0, parsed.dAt);
    commandLine.AddFlag("--overlay", "with the overlay", parsed.bOverlay);
    // Added before --still on purpose to the test: the usage line still lists the operand after
    // all the options.
    commandLine.AddOperand("ROOT", "a folder", parsed.operand);
    commandLine.AddFlag("--still", "not moving", parsed.bStill);
    // The message names the pair in the order given here, not in the order typed: "here --still"
    // is answered with "--still and ROOT".
    commandLine.AddExclusion("--still", "--at");
    commandLine.AddExclusion("--still", "ROOT");
    commandLine.AddRequirement("--frames", "--overlay");
    // Must come before the pointers are taken, since inserting moves the strings. Messages use
    // only the last part of this path, "tool".
    arguments.insert(arguments.begin(), "/usr/bin/tool");
    std::vector<char*> vArgv;
    for (std::string& argument : arguments)
        vArgv.push_back(argument.data());
    // Both captures are ended before returning, because gtest allows one capture per stream at a
    // time and some tests call this function repeatedly.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    parsed.iStatus = commandLine.Parse(static_cast<int>(vArgv.size()), vArgv.data());
    parsed.out = testing::internal::GetCapturedStdout();
    parsed.err = testing::internal::GetCapturedStderr();
    return parsed;
}

TEST(CommandLine, ValuesFollowTheirOptionOrAnEqualsSign)
{
    const Parsed parsed = Parse({"--frames", "12", "--at=5.5", "--overlay", "here"});
    EXPECT_EQ(parsed.iStatus, CommandLine::Proceed) << parsed.err;
    EXPECT_EQ(parsed.iFrames, 12);
    EXPECT_EQ(parsed.dAt, 5.5);
    EXPECT_TRUE(parsed.bOverlay);
    EXPECT_EQ(parsed.operand, "here");
    EXPECT_EQ(parsed.out + parsed.err, "");

    const Parsed none = Parse({});
    EXPECT_EQ(none.iStatus, CommandLine::Proceed);
    EXPECT_EQ(none.iFrames, 30) << "defaults stay";
    EXPECT_EQ(none.out + none.err, "");
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput)
{
    // The help must state the default 30 although --frames 5 comes first, so the default cannot be
    // read from the variable after parsing. The -h comparison below, made without any other
    // argument, relies on the same.
    const Parsed help = Parse({"--frames", "5", "--overlay", "--help"});
    EXPECT_EQ(help.iStatus, 0);
    EXPECT_EQ(help.err, "");
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(help.out.rfind("tool: a tool for tests.\n", 0), 0u) << help.out;
    for (const char* pText :
         {"usage: tool [--frames N] [--at SECONDS] [--overlay] [--still] [ROOT] [--help] [--version]", "--frames N",
          "a whole number from 1 to 1000, default 30", "--version"})
        EXPECT_NE(help.out.find(pText), std::string::npos) << pText << " in\n" << help.out;

    EXPECT_EQ(Parse({"-h"}).out, help.out) << "-h is --help";

    const Parsed version = Parse({"--version"});
    EXPECT_EQ(version.iStatus, 0);
    EXPECT_EQ(version.out, std::string("tool ") + CommandLine::Version() + "\n");
}

// The rows also fix which complaint wins. A bad argument beats --help, even when it comes after
// it, and a repeated option beats a missing requirement: "--frames 1 --frames=2" lacks --overlay
// too, yet is refused as given twice. A value joined by an equals sign is reported with a space,
// so --frames=0 becomes "--frames 0".
TEST(CommandLine, ARefusedArgumentIsNamedInOneLineThenTheUsage)
{
    const std::string usage =
        "usage: tool [--frames N] [--at SECONDS] [--overlay] [--still] [ROOT] [--help] [--version]\n";
    const struct
    {
        std::vector<std::string> arguments;
        const char* pLine;
    } aCases[] = {
        {{"--bogus"}, "tool: unknown option --bogus"},
        {{"--frames", "1x"}, "tool: --frames 1x: not a whole number from 1 to 1000"},
        {{"--frames=0"}, "tool: --frames 0: not a whole number from 1 to 1000"},
        {{"--at", "5abc"}, "tool: --at 5abc: not a number from 0 to 80"},
        {{"--frames"}, "tool: --frames needs a value (N)"},
        {{"--overlay=yes"}, "tool: --overlay takes no value"},
        {{"--help=1"}, "tool: --help takes no value"},
        {{"one", "two"}, "tool: unexpected argument 'two'"},
        {{"-x"}, "tool: unknown option -x"},
        {{"--help", "--bogus"}, "tool: unknown option --bogus"},
        {{"--help", "--help"}, "tool: --help is given twice"},
        {{"--version", "--help"}, "tool: --help and --version cannot be given together"},
        {{"--at", "--overlay"}, "tool: --at needs a value (SECONDS)"},
        {{"--at="}, "tool: --at needs a value (SECONDS)"},
        {{"--frames", "1", "--frames", "2", "--overlay"}, "tool: --frames is given twice"},
        {{"--frames", "1", "--frames=2"}, "tool: --frames is given twice"},
        {{"--overlay", "--overlay"}, "tool: --overlay is given twice"},
        {{"--still", "--at", "1"}, "tool: --still and --at cannot be given together"},
        {{"here", "--still"}, "tool: --still and ROOT cannot be given together"},
        {{"--frames", "3"}, "tool: --frames needs --overlay"},
        {{"--at", "1e+06"}, "tool: --at 1e+06: not a number from 0 to 80"},
    };
    for (const auto& c : aCases)
    {
        const Parsed parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.iStatus, CommandLine::ExitUsage) << c.pLine;
        EXPECT_EQ(parsed.out, "") << c.pLine;
        // Compares the whole text, so a second complaint or a missing usage line fails as well.
        EXPECT_EQ(parsed.err, std::string(c.pLine) + "\n" + usage);
    }
}

TEST(RedrawAll, TakesTheSwitchWordsAndWarnsOnceAboutAnythingElse)
{
    const struct
    {
        // A null pointer stands for an unset variable, which is silent; an empty string is a set
        // value and draws the warning.
        const char* pValue;
        bool bRedrawAll;
        bool bWarning;
    } aCases[] = {
        {nullptr, false, false}, {"1", true, false},  {"true", true, false},   {"yes", true, false},
        {"on", true, false},     {"0", false, false}, {"false", false, false}, {"no", false, false},
        {"off", false, false},   {"2", false, true},  {"", false, true},       {"maybe", false, true},
    };
    for (const auto& c : aCases)
    {
        // The variable changes between rows within one process, so RedrawAllRequested must read it
        // anew on each call; a remembered first answer would fail the later rows.
        if (c.pValue == nullptr)
            unsetenv("HALCYRA_REDRAW_ALL");
        else
            setenv("HALCYRA_REDRAW_ALL", c.pValue, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Startup::RedrawAllRequested(), c.bRedrawAll) << (c.pValue ? c.pValue : "unset");
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.bWarning)
            EXPECT_EQ(err, std::string("Warning: HALCYRA_REDRAW_ALL=") + c.pValue +
                               " is none of 1/0, true/false, yes/no, on/off; unchanged passes are reused\n");
        else
            EXPECT_EQ(err, "") << c.pValue;
    }
    // The last row leaves "maybe" in the environment, which later tests in this process would
    // otherwise inherit.
    unsetenv("HALCYRA_REDRAW_ALL");
}

} // namespace
