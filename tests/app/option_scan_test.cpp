// The command-line grammar both commands share: getopt_long's, with its errors in its words.

#include "app/option_scan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace nelto {
namespace {

enum : int { kSettings = kFirstLongOnly, kSweep, kJson };

constexpr option kOptions[] = {
    kHelpOption,
    kVersionOption,
    {"settings", required_argument, nullptr, kSettings},
    {"sweep", required_argument, nullptr, kSweep},
    {"json", no_argument, nullptr, kJson},
    kEndOfOptions,
};

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The action, the options as "value:argument" words and the operands, or the error.
std::string scanned(const std::string& line) {
    const OptionScan scan = scanOptions(words(line), kOptions);
    if (!scan.error.empty()) return "error: " + scan.error;
    std::string out = scan.action == Action::Help      ? "help "
                      : scan.action == Action::Version ? "version "
                                                       : "";
    for (const ScannedOption& o : scan.options) {
        out += std::to_string(o.value) + ":" + o.argument + " ";
    }
    out += "|";
    for (const std::string& operand : scan.operands) out += " " + operand;
    return out;
}

TEST(OptionScan, TakesOptionsAndOperandsAsGetoptLongDoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "|"},
        {"--json a=1 --settings x b=2", "258: 256:x | a=1 b=2"},
        {"--se=x --sw y --js", "256:x 257:y 258: |"},
        {"-- --json", "| --json"},
        {"-hV", "help |"},
        {"--vers a=1", "version | a=1"},
        {"--s x", "error: option '--s' is ambiguous; possibilities: '--settings' '--sweep'"},
        {"--s=x", "error: option '--s' is ambiguous; possibilities: '--settings' '--sweep'"},
        {"--x", "error: unrecognized option '--x'"},
        {"a=1 --x=2", "error: unrecognized option '--x=2'"},
        {"--x\x1b[2J", "error: unrecognized option '--x\\x1b[2J'"},
        {"-q", "error: invalid option -- 'q'"},
        {"--json=1", "error: option '--json' doesn't allow an argument"},
        {"--he=1", "error: option '--help' doesn't allow an argument"},
        {"--settings", "error: option '--settings' requires an argument"},
        {"--sweep=", "error: option '--sweep' requires an argument"},
    };
    for (const auto& [line, expected] : cases) {
        // A failed scan between two shows that each starts afresh.
        EXPECT_NE(scanned("--json --x --settings").find("error"), std::string::npos);
        EXPECT_EQ(scanned(line), expected) << line;
    }
}

}  // namespace
}  // namespace nelto
