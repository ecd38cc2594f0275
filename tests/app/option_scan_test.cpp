// The command-line grammar both commands share: getopt_long's, with its errors in its words.

#include "app/option_scan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace nelto {
namespace {

enum : int { kSettings = 256, kSweep, kJson };

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"settings", required_argument, nullptr, kSettings},
    {"sweep", required_argument, nullptr, kSweep},
    {"json", no_argument, nullptr, kJson},
    {nullptr, 0, nullptr, 0},
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The options as "value:argument" words and the operands, or the error.
std::string scanned(const std::string& line, Operands operands) {
    const OptionScan scan = scanOptions(words(line), kOptions, "h", operands);
    if (!scan.error.empty()) return "error: " + scan.error;
    std::string out;
    for (const ScannedOption& o : scan.options) {
        out += std::to_string(o.value) + ":" + o.argument + " ";
    }
    out += "|";
    for (const std::string& operand : scan.operands) out += " " + operand;
    return out;
}

TEST(OptionScan, TakesOptionsAndOperandsAsGetoptLongDoes) {
    struct Case {
        const char* line;
        Operands operands;
        const char* expected;
    };
    const Case cases[] = {
        {"", Operands::Anywhere, "|"},
        {"--json a=1 --settings x b=2", Operands::Anywhere, "258: 256:x | a=1 b=2"},
        {"--json a=1 --settings x", Operands::EndOptions, "258: | a=1 --settings x"},
        {"--se=x --sw y --js", Operands::Anywhere, "256:x 257:y 258: |"},
        {"-- --json", Operands::Anywhere, "| --json"},
        {"-hh", Operands::Anywhere, "104: 104: |"},
        {"--s x", Operands::Anywhere,
         "error: option '--s' is ambiguous; possibilities: '--settings' '--sweep'"},
        {"--s=x", Operands::Anywhere,
         "error: option '--s' is ambiguous; possibilities: '--settings' '--sweep'"},
        {"--x", Operands::Anywhere, "error: unrecognized option '--x'"},
        {"a=1 --x=2", Operands::Anywhere, "error: unrecognized option '--x=2'"},
        {"-q", Operands::Anywhere, "error: invalid option -- 'q'"},
        {"--json=1", Operands::Anywhere, "error: option '--json' doesn't allow an argument"},
        {"--he=1", Operands::Anywhere, "error: option '--help' doesn't allow an argument"},
        {"--settings", Operands::Anywhere, "error: option '--settings' requires an argument"},
        {"--sweep=", Operands::Anywhere, "error: option '--sweep' requires an argument"},
    };
    for (const Case& c : cases) {
        // A failed scan between two shows that each starts afresh.
        EXPECT_NE(scanned("--json --x --settings", Operands::Anywhere).find("error"),
                  std::string::npos);
        EXPECT_EQ(scanned(c.line, c.operands), c.expected) << c.line;
    }
}

}  // namespace
}  // namespace nelto
