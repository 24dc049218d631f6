// The command line of every executable (the program builds, the capture tool, the
// benchmark, the soak and the art generator): each declares its options here, and
// one parser reads them all the same way: CLI11's, which finds the options, their
// values, the exclusions and the requirements, while the values are read and every
// refusal worded here. --help (or -h) and --version come with every one. Values are read strictly: a number must be the
// whole argument and within its range ("1x", "5abc", "" and "1e999" are refused, not read as 1, 5, 0 or infinity).
// Nothing given is dropped: an option given twice, two that exclude each other, an
// option as another's value, or anything unknown beside --help or --version refuse
// the command line.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace QORV
{

class CommandLine
{
public:
    // Said when a command line is refused or --help is given.
    static constexpr int ExitUsage = 2;
    // Parse's result when the executable should go on and do its work.
    static constexpr int Proceed = -1;

    // The name is argv[0]'s last part; the summary says what the executable is.
    CommandLine(const char* pArgv0, std::string summary);

    void AddFlag(const char* pOption, const char* pHelp, bool& bValue);
    void AddInteger(const char* pOption, const char* pValueName, const char* pHelp, long lMin, long lMax, int& iValue);
    void AddNumber(const char* pOption, const char* pValueName, const char* pHelp, double dMin, double dMax,
                   double& dValue);
    // Numbers separated by commas, each within the range.
    void AddNumbers(const char* pOption, const char* pValueName, const char* pHelp, double dMin, double dMax,
                    std::vector<double>& vValues);
    void AddText(const char* pOption, const char* pValueName, const char* pHelp, std::string& value);
    // A value of a form of its own; the reader returns false for a malformed one.
    void AddValue(const char* pOption, const char* pValueName, const char* pHelp,
                  std::function<bool(const std::string&)> read, std::string expected = std::string());
    // At most one argument that is not an option.
    void AddOperand(const char* pValueName, const char* pHelp, std::string& value);
    // Two options (or an option and the operand, by its value name) that cannot be
    // given together.
    void AddExclusion(const char* pFirst, const char* pSecond);
    // An option that means nothing without another: given alone, it would be dropped.
    void AddRequirement(const char* pOption, const char* pRequired);
    // Printed after the options by --help.
    void AddNotes(std::string notes);

    // Reads the arguments ("--name value" or "--name=value"). Returns Proceed, or the
    // exit status after --help or --version (0, on standard output) or a refused
    // argument (ExitUsage: one line naming it, then the usage, on standard error).
    int Parse(int argc, char** argv);

    // Refuses the command line after parsing, for a rule between options.
    int Refuse(const std::string& problem) const;

    // Whether the last Parse was given the option (or the operand, by its value name).
    bool WasGiven(const std::string& name) const;

    const std::string& GetName() const { return m_Name; }
    static const char* Version();

    static bool ReadInteger(const std::string& text, long lMin, long lMax, long& lValue);
    static bool ReadNumber(const std::string& text, double dMin, double dMax, double& dValue);
    // Numbers separated by commas, each read as ReadNumber reads one.
    static bool ReadNumbers(const std::string& text, double dMin, double dMax, std::vector<double>& vValues);
    // 1/0, true/false, yes/no, on/off, in any letter case.
    static bool ReadOnOff(const std::string& text, bool& bValue);
    // A number as ReadNumber reads it back: 1000000, not 1e+06.
    static std::string Format(double dValue);

private:
    struct Option
    {
        std::string name;
        std::string valueName; // empty for a flag
        std::string help;
        std::string expected; // what a valid value is, for the line that refuses one
        std::function<bool(const std::string&)> read;
        std::function<void()> set; // a flag's effect
    };

    std::string Usage() const;
    // Whether an argument is one of the options ("--force", "--out=a"), not a value.
    bool NamesAnOption(const std::string& argument) const;
    void PrintHelp() const;

    std::string m_Name;
    std::string m_Summary;
    std::string m_Notes;
    std::vector<Option> m_vOptions;
    std::string m_OperandName;
    std::string m_OperandHelp;
    std::string* m_pOperand = nullptr;
    std::vector<std::pair<std::string, std::string>> m_vExclusions;
    std::vector<std::pair<std::string, std::string>> m_vRequirements;
    std::vector<std::string> m_vGiven;
};

} // namespace QORV
