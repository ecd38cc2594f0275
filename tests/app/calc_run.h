#pragma once
// The calc command in-process for tests: in a directory of its own, with the files a test writes
// there, its output read back as lines or JSON.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/calc_command.h"
#include "tests/support/scratch_directory.h"

namespace nelto::testing {

// The arguments of a command line, split at blanks.
inline std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The command in a directory of its own; nelto.dat there holds settings when they are given.
class Calc {
  public:
    explicit Calc(std::string_view settings = {}) {
        if (!settings.empty()) write("nelto.dat", settings);
    }

    void write(const std::string& name, std::string_view bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    const std::filesystem::path& path() const { return dir_.path(); }

    CalcCommandRun run(
        const std::vector<std::string>& arguments,
        std::function<bool()> interrupted = [] { return false; }) const {
        CalcEnvironment environment;
        environment.workingDirectory = dir_.path();
        environment.interrupted = std::move(interrupted);
        return runCalcCommand(arguments, environment);
    }
    CalcCommandRun run(std::string_view line) const { return run(words(line)); }

    // The JSON of a run that must end with status 0 (empty when it did not).
    nlohmann::json json(std::string_view line) const {
        const CalcCommandRun r = run(std::string(line) + " --json");
        EXPECT_EQ(r.status, kCalcDone) << r.err;
        return r.status == kCalcDone ? nlohmann::json::parse(r.out) : nlohmann::json();
    }

  private:
    ScratchDirectory dir_;
};

// The line of a name ("L = 2672.783 nH ..."), or "" when the output has none.
inline std::string lineOf(const std::string& out, std::string_view name) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(std::string(name) + " = ")) return line;
    }
    return "";
}

}  // namespace nelto::testing
