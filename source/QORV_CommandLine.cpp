#include "QORV_CommandLine.h"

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
    const char* p = pFirst + (pFirst < pLast && *pFirst == '-' ? 1 : 0);
    const char* const pDigits = p;
    while (p < pLast && std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    if (p < pLast && *p == '.')
        ++p;
    while (p < pLast && std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    if (p == pDigits || (p == pDigits + 1 && *pDigits == '.'))
        return {pFirst, std::errc::invalid_argument};
    dValue = std::strtod(std::string(pFirst, p).c_str(), nullptr);
    return {p, std::errc()};
}
} // namespace
#define QORV_TO_CHARS_FIXED(first, last, value) ToCharsFixed(first, last, value)
#define QORV_FROM_CHARS_FIXED(first, last, value) FromCharsFixed(first, last, value)
#else
#define QORV_TO_CHARS_FIXED(first, last, value) std::to_chars(first, last, value, std::chars_format::fixed)
#define QORV_FROM_CHARS_FIXED(first, last, value) std::from_chars(first, last, value, std::chars_format::fixed)
#endif

CommandLine::CommandLine(const char* pArgv0, std::string summary) : m_Summary(std::move(summary))
{
    const std::string path = pArgv0 != nullptr ? pArgv0 : "halcyra";
    m_Name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
}

void CommandLine::AddFlag(const char* pOption, const char* pHelp, bool& bValue)
{
    m_vOptions.push_back({pOption, "", pHelp, "", nullptr, [&bValue] { bValue = true; }});
}

void CommandLine::AddInteger(const char* pOption, const char* pValueName, const char* pHelp, long lMin, long lMax,
                             int& iValue)
{
    const std::string expected = "a whole number from " + std::to_string(lMin) + " to " + std::to_string(lMax);
    const std::string help = std::string(pHelp) + " (" + expected + ", default " + std::to_string(iValue) + ")";
    AddValue(
        pOption, pValueName, help.c_str(),
        [&iValue, lMin, lMax](const std::string& text) {
            long lValue = 0;
            if (!ReadInteger(text, lMin, lMax, lValue))
                return false;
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
        value = text;
        return !text.empty();
    });
}

void CommandLine::AddValue(const char* pOption, const char* pValueName, const char* pHelp,
                           std::function<bool(const std::string&)> read, std::string expected)
{
    if (expected.empty())
        expected = std::string("of the form ") + pValueName;
    m_vOptions.push_back({pOption, pValueName, pHelp, std::move(expected), std::move(read), nullptr});
}

void CommandLine::AddOperand(const char* pValueName, const char* pHelp, std::string& value)
{
    m_OperandName = pValueName;
    m_OperandHelp = pHelp;
    m_pOperand = &value;
}

void CommandLine::AddExclusion(const char* pFirst, const char* pSecond)
{
    m_vExclusions.emplace_back(pFirst, pSecond);
}

void CommandLine::AddRequirement(const char* pOption, const char* pRequired)
{
    m_vRequirements.emplace_back(pOption, pRequired);
}

void CommandLine::AddNotes(std::string notes)
{
    m_Notes = std::move(notes);
}

const CommandLine::Option* CommandLine::Find(const std::string& name) const
{
    for (const Option& option : m_vOptions)
        if (option.name == name)
            return &option;
    return nullptr;
}

bool CommandLine::WasGiven(const std::string& name) const
{
    return std::find(m_vGiven.begin(), m_vGiven.end(), name) != m_vGiven.end();
}

int CommandLine::Parse(int argc, char** argv)
{
    m_vGiven.clear();
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i] == std::string("-h") ? "--help" : argv[i];
        if (argument.size() < 2 || argument.compare(0, 2, "--") != 0)
        {
            if (m_pOperand == nullptr || WasGiven(m_OperandName) || argument.empty() || argument[0] == '-')
                return Refuse("unexpected argument '" + argument + "'");
            *m_pOperand = argument;
            m_vGiven.push_back(m_OperandName);
            continue;
        }
        const size_t nEquals = argument.find('=');
        const std::string name = argument.substr(0, nEquals);
        // The last of two would win silently; the first would be dropped.
        if (WasGiven(name))
            return Refuse(name + " is given twice");
        const bool bInlineValue = nEquals != std::string::npos;
        if (name == "--help" || name == "--version")
        {
            if (bInlineValue)
                return Refuse(name + " takes no value");
            if (name == "--help")
                PrintHelp();
            else
                std::cout << m_Name << " " << Version() << std::endl;
            return 0;
        }
        const Option* pOption = Find(name);
        if (pOption == nullptr)
            return Refuse("unknown option " + name);
        m_vGiven.push_back(name);
        if (pOption->valueName.empty())
        {
            if (bInlineValue)
                return Refuse(name + " takes no value");
            pOption->set();
            continue;
        }
        std::string value;
        if (bInlineValue)
            value = argument.substr(nEquals + 1);
        else if (i + 1 < argc)
            value = argv[++i];
        else
            return Refuse(name + " needs a value (" + pOption->valueName + ")");
        if (!pOption->read(value))
            return Refuse(name + " " + value + ": not " + pOption->expected);
    }
    return RefuseCombinations();
}

int CommandLine::RefuseCombinations() const
{
    for (const auto& exclusion : m_vExclusions)
        if (WasGiven(exclusion.first) && WasGiven(exclusion.second))
            return Refuse(exclusion.first + " and " + exclusion.second + " cannot be given together");
    for (const auto& requirement : m_vRequirements)
        if (WasGiven(requirement.first) && !WasGiven(requirement.second))
            return Refuse(requirement.first + " needs " + requirement.second);
    return Proceed;
}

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
    size_t nWidth = std::string("--help, -h").size();
    for (const Option& option : m_vOptions)
        nWidth = std::max(nWidth, option.name.size() + (option.valueName.empty() ? 0 : option.valueName.size() + 1));
    if (m_pOperand != nullptr)
        nWidth = std::max(nWidth, m_OperandName.size());
    auto Line = [nWidth](const std::string& left, const std::string& help) {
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
        if (!ReadNumber(text.substr(nStart, nComma - nStart), dMin, dMax, dValue))
            return false;
        vRead.push_back(dValue);
        if (nComma == std::string::npos)
            break;
        nStart = nComma + 1;
    }
    vValues = vRead;
    return true;
}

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
