/*
 * Declares a program's options, parses its arguments and prints its help, usage and refusals. The
 * Add methods record each option with a function that stores its value in the caller's variable;
 * Parse then hands these records to CLI11, rewords its errors and returns either Proceed or an
 * exit status. All declarations must come before Parse, and the variables bound to them must still
 * exist when it runs. The static readers check a text in full and change their target only when
 * they accept it.
 */
#include "QORV_CommandLine.h"

#include "QORV_StandardStreams.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace QORV
{

#ifdef __EMSCRIPTEN__
// The browser's C++ library has integer to_chars and from_chars only: these give the
// floating-point forms the same results (the shortest fixed text that reads back
// exactly; plain decimals, no exponent, no sign but a minus) through the C library.
namespace
{
std::to_chars_result ToCharsFixed(char* pFirst, char* pLast, double dValue)
{
    // Adds decimals until the text reads back as the same double: 0.25 fails as "0" and with one
    // decimal, and is returned as "0.25".
    for (int iDecimals = 0; iDecimals <= 17; ++iDecimals)
    {
        const int iLength = std::snprintf(pFirst, static_cast<size_t>(pLast - pFirst), "%.*f", iDecimals, dValue);
        if (iLength < 0 || iLength >= pLast - pFirst)
            return {pLast, std::errc::value_too_large};
        if (std::strtod(pFirst, nullptr) == dValue)
            return {pFirst + iLength, std::errc()};
    }
    return {pFirst + std::strlen(pFirst), std::errc()};
}

std::from_chars_result FromCharsFixed(const char* pFirst, const char* pLast, double& dValue)
{
    // Only a minus is skipped; a leading plus stays in place and ends in the refusal below, as it
    // does with from_chars.
    const char* p = pFirst + (pFirst < pLast && *pFirst == '-' ? 1 : 0);
    const char* const pDigits = p;
    while (p < pLast && std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    if (p < pLast && *p == '.')
        ++p;
    while (p < pLast && std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    // Refuses a text without a digit: an empty one, "-", "." or "-.". Both "5." and ".5" pass.
    if (p == pDigits || (p == pDigits + 1 && *pDigits == '.'))
        return {pFirst, std::errc::invalid_argument};
    // The copy ends where the scan stopped, which gives strtod its terminator and keeps it from
    // reading an exponent: of "1e5" only "1" is read, and the returned pointer stands at the "e".
    dValue = std::strtod(std::string(pFirst, p).c_str(), nullptr);
    return {p, std::errc()};
}
} // namespace
// Both branches define the same two names, so Format and ReadNumber are written once for either
// library.
#define QORV_TO_CHARS_FIXED(first, last, value) ToCharsFixed(first, last, value)
#define QORV_FROM_CHARS_FIXED(first, last, value) FromCharsFixed(first, last, value)
#else
#define QORV_TO_CHARS_FIXED(first, last, value) std::to_chars(first, last, value, std::chars_format::fixed)
#define QORV_FROM_CHARS_FIXED(first, last, value) std::from_chars(first, last, value, std::chars_format::fixed)
#endif

CommandLine::CommandLine(const char* pArgv0, std::string summary) : m_Summary(std::move(summary))
{
    // Every executable declares its command line first, before it writes or opens anything.
    StandardStreams::Prepare();
    // A null argv[0] gets a fixed name, since messages and usage begin with the name. Otherwise
    // only the part after the last slash is kept: "bin/tool" becomes "tool".
    const std::string path = pArgv0 != nullptr ? pArgv0 : "halcyra";
    m_Name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
}

void CommandLine::AddFlag(const char* pOption, const char* pHelp, bool& bValue)
{
    // The empty value name is what marks an option as a flag for Parse, Usage and PrintHelp. The
    // setter can only turn the variable on, so its value beforehand is the default.
    m_vOptions.push_back({pOption, "", pHelp, "", nullptr, [&bValue] { bValue = true; }});
}

void CommandLine::AddInteger(const char* pOption, const char* pValueName, const char* pHelp, long lMin, long lMax,
                             int& iValue)
{
    // The default shown in the help is whatever iValue holds now, so the variable must be
    // initialised before this call.
    const std::string expected = "a whole number from " + std::to_string(lMin) + " to " + std::to_string(lMax);
    const std::string help = std::string(pHelp) + " (" + expected + ", default " + std::to_string(iValue) + ")";
    AddValue(
        pOption, pValueName, help.c_str(),
        [&iValue, lMin, lMax](const std::string& text) {
            long lValue = 0;
            if (!ReadInteger(text, lMin, lMax, lValue))
                return false;
            // The range was checked as long, so lMin and lMax must themselves fit in an int for
            // this cast to keep the value.
            iValue = static_cast<int>(lValue);
            return true;
        },
        expected);
}

void CommandLine::AddNumber(const char* pOption, const char* pValueName, const char* pHelp, double dMin, double dMax,
                            double& dValue)
{
    const std::string expected = "a number from " + Format(dMin) + " to " + Format(dMax);
    const std::string help = std::string(pHelp) + " (" + expected + ", default " + Format(dValue) + ")";
    AddValue(
        pOption, pValueName, help.c_str(),
        [&dValue, dMin, dMax](const std::string& text) { return ReadNumber(text, dMin, dMax, dValue); }, expected);
}

// The range applies to each number of the list. Unlike AddInteger and AddNumber, this adds neither
// range nor default to the help; the range is named only when a value is refused.
void CommandLine::AddNumbers(const char* pOption, const char* pValueName, const char* pHelp, double dMin, double dMax,
                             std::vector<double>& vValues)
{
    AddValue(
        pOption, pValueName, pHelp,
        [&vValues, dMin, dMax](const std::string& text) { return ReadNumbers(text, dMin, dMax, vValues); },
        "numbers from " + Format(dMin) + " to " + Format(dMax) + " separated by commas");
}

void CommandLine::AddText(const char* pOption, const char* pValueName, const char* pHelp, std::string& value)
{
    AddValue(pOption, pValueName, pHelp, [&value](const std::string& text) {
        // Stored before the test, so an empty value is refused after it has already replaced the
        // default.
        value = text;
        return !text.empty();
    });
}

void CommandLine::AddValue(const char* pOption, const char* pValueName, const char* pHelp,
                           std::function<bool(const std::string&)> read, std::string expected)
{
    // Completes the refusal "--out x: not ..." for readers without a wording of their own, using
    // the value name as the expected form.
    if (expected.empty())
        expected = std::string("of the form ") + pValueName;
    m_vOptions.push_back({pOption, pValueName, pHelp, std::move(expected), std::move(read), nullptr});
}

void CommandLine::AddOperand(const char* pValueName, const char* pHelp, std::string& value)
{
    // There is one operand at most: a second call replaces the first.
    m_OperandName = pValueName;
    m_OperandHelp = pHelp;
    m_pOperand = &value;
}

void CommandLine::AddExclusion(const char* pFirst, const char* pSecond)
{
    // Both names must be spelled as they were declared, dashes included, because Parse finds the
    // options by comparing these texts.
    m_vExclusions.emplace_back(pFirst, pSecond);
}

// One-way: pOption may not be given without pRequired, but pRequired may stand alone.
void CommandLine::AddRequirement(const char* pOption, const char* pRequired)
{
    m_vRequirements.emplace_back(pOption, pRequired);
}

void CommandLine::AddNotes(std::string notes)
{
    m_Notes = std::move(notes);
}

bool CommandLine::NamesAnOption(const std::string& argument) const
{
    // Cuts at the equals sign so that "--out=x" counts as "--out"; without one, the whole argument
    // is compared.
    const std::string name = argument.substr(0, argument.find('='));
    // The built-in options are not in m_vOptions, so they are named here.
    if (name == "--help" || name == "-h" || name == "--version")
        return true;
    for (const Option& option : m_vOptions)
        if (option.name == name)
            return true;
    return false;
}

// Answers from the last Parse, and only for names as declared: "--help", not "-h". After a refused
// command line nothing counts as given.
bool CommandLine::WasGiven(const std::string& name) const
{
    return std::find(m_vGiven.begin(), m_vGiven.end(), name) != m_vGiven.end();
}

namespace
{
// What an option's own reader refuses, thrown out of the parser's callback.
struct ValueRefusal
{
    // The whole message as Refuse prints it, option name included.
    std::string problem;
};

// The option a parser error names at its start ("--out: 1 required FOLDER missing").
std::string NamedAtStart(const std::string& message, const char* pAfter)
{
    // If pAfter does not occur, the whole message is returned, which then matches no option name.
    return message.substr(0, message.find(pAfter));
}
} // namespace

// Returns Proceed when the program should go on, 0 after help or version, and ExitUsage after a
// refusal. Value readers store while the parser runs, so a refused command line may already have
// changed some variables; flags are set only at the end.
int CommandLine::Parse(int argc, char** argv)
{
    m_vGiven.clear();
    CLI::App app(m_Summary, m_Name);
    // Our own help and version flags, so that nothing given with them is dropped:
    // an unknown option or a second --help is refused before either answers.
    app.set_help_flag();
    // Leftover arguments are collected instead of thrown as an error, so that they can be refused
    // below in the program's own words.
    app.allow_extras();
    std::vector<std::pair<std::string, CLI::Option*>> vParsed;
    // Without this the parser would accept a value on the flag, as in "--help=false"; now it
    // throws, and the handler below says that the flag takes no value.
    CLI::Option* pHelp = app.add_flag("-h,--help")->disable_flag_override();
    CLI::Option* pVersion = app.add_flag("--version")->disable_flag_override();
    pHelp->excludes(pVersion);
    vParsed.emplace_back("--help", pHelp);
    vParsed.emplace_back("--version", pVersion);
    for (const Option& option : m_vOptions)
    {
        CLI::Option* pOption = nullptr;
        // For a flag the parser only counts; its setter runs after everything has been accepted.
        // TakeAll on the value options lets a repeated one through to GivenTwice, which words the
        // refusal.
        if (option.valueName.empty())
            pOption = app.add_flag(option.name)->disable_flag_override();
        else
            pOption = app.add_option_function<std::string>(
                             option.name,
                             [this, &option](const std::string& value) {
                                 // The parser takes the next argument whatever it is: "--out
                                 // --force" would make a folder named "--force".
                                 if (NamesAnOption(value))
                                     throw ValueRefusal{option.name + " needs a value (" + option.valueName + ")"};
                                 // The reader both checks and stores the value, so a true result
                                 // means the caller's variable is set.
                                 if (!option.read(value))
                                     throw ValueRefusal{option.name + " " + value + ": not " + option.expected};
                             })
                          ->type_name(option.valueName)
                          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        vParsed.emplace_back(option.name, pOption);
    }
    // The parser writes the operand straight into the caller's string. Listing it here lets
    // WasGiven answer for it under its value name.
    if (m_pOperand != nullptr)
        vParsed.emplace_back(m_OperandName, app.add_option(m_OperandName, *m_pOperand));
    auto Parsed = [&vParsed](const std::string& name) {
        for (const auto& parsed : vParsed)
            if (parsed.first == name)
                return parsed.second;
        return static_cast<CLI::Option*>(nullptr);
    };
    // Linked only now because both options of a rule must already be registered with the parser.
    for (const auto& exclusion : m_vExclusions)
        Parsed(exclusion.first)->excludes(Parsed(exclusion.second));
    for (const auto& requirement : m_vRequirements)
        Parsed(requirement.first)->needs(Parsed(requirement.second));

    // The last of two would win silently; the first would be dropped.
    auto GivenTwice = [&vParsed]() {
        // The counts can still be read after the parser has thrown, so the handlers below can put
        // a repeated option ahead of the error that it caused.
        for (const auto& parsed : vParsed)
            if (parsed.second->count() > 1)
                return parsed.first + " is given twice";
        return std::string();
    };

    // Skips the program's name, so argc must be at least 1.
    std::vector<std::string> vArguments(argv + 1, argv + argc);
    std::reverse(vArguments.begin(), vArguments.end()); // the parser takes them from the back
    try
    {
        app.parse(vArguments);
    }
    catch (const ValueRefusal& refusal)
    {
        const std::string twice = GivenTwice();
        return Refuse(twice.empty() ? refusal.problem : twice);
    }
    catch (const CLI::ExcludesError&)
    {
        if (!GivenTwice().empty())
            return Refuse(GivenTwice());
        // Looks for the declared pair that was given, to name both options. If there is none, the
        // only other exclusion is the one between help and version.
        for (const auto& exclusion : m_vExclusions)
            if (Parsed(exclusion.first)->count() > 0 && Parsed(exclusion.second)->count() > 0)
                return Refuse(exclusion.first + " and " + exclusion.second + " cannot be given together");
        return Refuse("--help and --version cannot be given together");
    }
    catch (const CLI::RequiresError&)
    {
        if (!GivenTwice().empty())
            return Refuse(GivenTwice());
        for (const auto& requirement : m_vRequirements)
            if (Parsed(requirement.first)->count() > 0 && Parsed(requirement.second)->count() == 0)
                return Refuse(requirement.first + " needs " + requirement.second);
        return Refuse("an option needs another");
    }
    catch (const CLI::ArgumentMismatch& error)
    {
        const std::string message = error.what();
        // This depends on the wording of the library's message, which is the only thing here that
        // tells a flag given a value from an option lacking one.
        if (message.find(" was given a disallowed flag override") != std::string::npos)
        {
            // The parser names a flag without its dashes.
            const std::string name = NamedAtStart(message, " was given");
            return Refuse((name.compare(0, 2, "--") == 0 ? name : "--" + name) + " takes no value");
        }
        // "--out: 1 required FOLDER missing" yields "--out", which is reported as "--out needs a
        // value (FOLDER)".
        const std::string name = NamedAtStart(message, ":");
        for (const Option& option : m_vOptions)
            if (option.name == name)
                return Refuse(name + " needs a value (" + option.valueName + ")");
        return Refuse(message);
    }
    catch (const CLI::ParseError& error)
    {
        // This handler must stay last of the parser's errors: the types caught above derive from
        // ParseError and would otherwise end here.
        const std::string twice = GivenTwice();
        return Refuse(twice.empty() ? error.what() : twice);
    }

    const std::vector<std::string> vExtras = app.remaining();
    if (!vExtras.empty())
    {
        const std::string& extra = vExtras.front();
        // A lone "-" is treated as an argument, not an option. Of "--frob=3" only "--frob" is
        // named.
        if (extra.size() > 1 && extra[0] == '-')
            return Refuse("unknown option " + extra.substr(0, extra.find('=')));
        return Refuse("unexpected argument '" + extra + "'");
    }
    // A repeat need not make the parser throw, so it is checked on the successful path too.
    if (!GivenTwice().empty())
        return Refuse(GivenTwice());
    for (const auto& parsed : vParsed)
        if (parsed.second->count() == 1)
            m_vGiven.push_back(parsed.first);
    // Answered only after all refusals, and before any flag is set.
    if (pHelp->count() > 0)
    {
        PrintHelp();
        return 0;
    }
    if (pVersion->count() > 0)
    {
        std::cout << m_Name << " " << Version() << std::endl;
        return 0;
    }
    // Flags change the caller's variables only here, once the whole command line has been
    // accepted.
    for (const Option& option : m_vOptions)
        if (option.valueName.empty() && WasGiven(option.name))
            option.set();
    return Proceed;
}

// Returns the exit status so that Parse can report and leave in one statement.
int CommandLine::Refuse(const std::string& problem) const
{
    std::cerr << m_Name << ": " << problem << "\n" << Usage() << std::flush;
    return ExitUsage;
}

std::string CommandLine::Usage() const
{
    std::string usage = "usage: " + m_Name;
    for (const Option& option : m_vOptions)
        usage += " [" + option.name + (option.valueName.empty() ? "" : " " + option.valueName) + "]";
    if (m_pOperand != nullptr)
        usage += " [" + m_OperandName + "]";
    return usage + " [--help] [--version]\n";
}

void CommandLine::PrintHelp() const
{
    std::cout << m_Name << ": " << m_Summary << "\n\n" << Usage() << "\n";
    // The starting width covers both built-in options, "--help, -h" being the longer at 10
    // characters.
    size_t nWidth = std::string("--help, -h").size();
    for (const Option& option : m_vOptions)
        nWidth = std::max(nWidth, option.name.size() + (option.valueName.empty() ? 0 : option.valueName.size() + 1));
    if (m_pOperand != nullptr)
        nWidth = std::max(nWidth, m_OperandName.size());
    auto Line = [nWidth](const std::string& left, const std::string& help) {
        // The width must be at least that of every left text, since the subtraction is unsigned.
        // With "--out FOLDER" as the widest at 12, "--help, -h" is followed by 12 - 10 + 2 = 4
        // spaces.
        std::cout << "  " << left << std::string(nWidth - left.size() + 2, ' ') << help << "\n";
    };
    if (m_pOperand != nullptr)
        Line(m_OperandName, m_OperandHelp);
    for (const Option& option : m_vOptions)
        Line(option.name + (option.valueName.empty() ? "" : " " + option.valueName), option.help);
    Line("--help, -h", "prints this and exits");
    Line("--version", "prints the name and version and exits");
    if (!m_Notes.empty())
        std::cout << "\n" << m_Notes << (m_Notes.back() == '\n' ? "" : "\n");
    std::cout << std::flush;
}

std::string CommandLine::Format(double dValue)
{
    char acText[64];
    const std::to_chars_result result = QORV_TO_CHARS_FIXED(acText, acText + sizeof(acText), dValue);
    // to_chars writes no terminating zero, so the text is bounded by the returned pointer. 100.0
    // becomes "100" and 0.5 stays "0.5".
    return std::string(acText, result.ptr);
}

const char* CommandLine::Version()
{
    return QORV_VERSION;
}

bool CommandLine::ReadInteger(const std::string& text, long lMin, long lMax, long& lValue)
{
    long lRead = 0;
    const char* pEnd = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), pEnd, lRead);
    // The number must fill the whole text: "12x", " 5" and "+5" are refused, and so is one too
    // large for a long, which from_chars reports as an error. Both limits are allowed values.
    if (text.empty() || result.ec != std::errc() || result.ptr != pEnd || lRead < lMin || lRead > lMax)
        return false;
    lValue = lRead;
    return true;
}

bool CommandLine::ReadNumber(const std::string& text, double dMin, double dMax, double& dValue)
{
    double dRead = 0.0;
    const char* pEnd = text.data() + text.size();
    const std::from_chars_result result = QORV_FROM_CHARS_FIXED(text.data(), pEnd, dRead);
    // from_chars also reads "inf" and "nan", and a NaN would pass both range comparisons, hence
    // the test for a finite value. "1e3" is refused because the fixed format stops at the "e".
    if (text.empty() || result.ec != std::errc() || result.ptr != pEnd || !std::isfinite(dRead) || dRead < dMin ||
        dRead > dMax)
        return false;
    dValue = dRead;
    return true;
}

bool CommandLine::ReadNumbers(const std::string& text, double dMin, double dMax, std::vector<double>& vValues)
{
    std::vector<double> vRead;
    size_t nStart = 0;
    while (true)
    {
        const size_t nComma = text.find(',', nStart);
        double dValue = 0.0;
        // At the last number nComma is npos, and substr cuts the oversized length to the rest of
        // the text: "1,2.5" is read as "1" and then "2.5". An empty part, as in "1,,2" or after a
        // trailing comma, refuses the whole list.
        if (!ReadNumber(text.substr(nStart, nComma - nStart), dMin, dMax, dValue))
            return false;
        vRead.push_back(dValue);
        if (nComma == std::string::npos)
            break;
        nStart = nComma + 1;
    }
    // Replaced only once every part has been read, so a refused list leaves the earlier values in
    // place.
    vValues = vRead;
    return true;
}

// Takes the eight words in any letter case; any other text returns false and leaves bValue as it
// was. The result says whether the text was understood, not whether it means on.
bool CommandLine::ReadOnOff(const std::string& text, bool& bValue)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* pOn : {"1", "true", "yes", "on"})
        if (lower == pOn)
            return bValue = true;
    for (const char* pOff : {"0", "false", "no", "off"})
        if (lower == pOff)
        {
            bValue = false;
            return true;
        }
    return false;
}

} // namespace QORV
