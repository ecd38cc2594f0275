#pragma once
// A whole program run over a scripted keyboard, in a directory of its own for "nelto.dat".

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/program.h"
#include "console/screen/console.h"
#include "console/screen/fault.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scripted_device.h"

namespace nelto::testing {

// A scripted keyboard that can fail once, the way a console operation faults.
class FaultingDevice : public ScriptedDevice {
  public:
    // The first read of input once only `keysLeft` keys of the script are still to come throws
    // a Fault instead.
    void failWhenKeysLeft(std::size_t keysLeft) { failAt_ = keysLeft; }

    void readInput(std::chrono::milliseconds timeout, std::vector<KeyEvent>& events) override {
        if (failAt_ && pending() == *failAt_) {
            failAt_.reset();
            throw Fault("Device error");
        }
        ScriptedDevice::readInput(timeout, events);
    }

  private:
    std::optional<std::size_t> failAt_;
};

// The program with its console over a scripted keyboard. Script the keys, then run once.
class ScriptedRun {
  public:
    // Without a settings text the directory holds no "nelto.dat": the first start.
    explicit ScriptedRun(std::optional<std::string_view> settings = std::nullopt) {
        if (settings) {
            std::ofstream(directory_.path() / "nelto.dat", std::ios::binary) << *settings;
        }
    }

    FaultingDevice& keys() { return device_; }
    Program& program() { return program_; }
    const Program& program() const { return program_; }
    const TextScreen& screen() const { return console_.screen(); }
    const std::filesystem::path& directory() const { return directory_.path(); }

    // Runs until the program waits for a key the script does not hold; false when it ended
    // instead.
    bool runUntilIdle() {
        try {
            status_ = program_.run();
            return false;
        } catch (const ScriptEnded&) {
            return true;
        }
    }

    // The exit status once the program has ended.
    std::optional<int> status() const { return status_; }

    // A row's characters without its trailing blanks.
    std::string row(int r) const {
        std::string text = screen().rowText(r);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    // The characters of a row from one column to another, without trailing blanks.
    std::string text(int r, int first, int last) const {
        std::string part = screen().rowText(r).substr(static_cast<std::size_t>(first - 1),
                                                      static_cast<std::size_t>(last - first + 1));
        part.erase(part.find_last_not_of(' ') + 1);
        return part;
    }

    // The characters of a row from a column on, exactly as they stand, blanks included.
    std::string written(int r, int column, std::size_t length) const {
        return screen().rowText(r).substr(static_cast<std::size_t>(column - 1), length);
    }

    // The palette index of a cell.
    int colourAt(int r, int column) const { return screen().cell(r, column).colour; }

    // The stored settings file, or nothing when there is none.
    std::optional<std::string> storedFile() const {
        std::ifstream in(directory_.path() / "nelto.dat", std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    ScratchDirectory directory_;
    FaultingDevice device_;
    Console console_{device_};
    Program program_{console_, directory_.path()};
    std::optional<int> status_;
};

// A row as the texts that stand at the given columns, without its trailing blanks.
inline std::string rowOf(std::initializer_list<std::pair<int, std::string_view>> parts) {
    std::string text(80, ' ');
    for (const auto& [column, part] : parts) {
        text.replace(static_cast<std::size_t>(column - 1), part.size(), part);
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Rows of the main screen that many tests look at.
inline const std::string kTitleRow =
    std::string(24, '\xB0') + " Q & Inductance Measurement " + std::string(28, '\xB0');
inline const std::string kRuleRow(80, '_');
inline const std::string kKeyBarRow =
    "    < F1 > : info                            < F7 > : exit             TOVEK";
inline const std::string kMeasurementUnderline = rowOf({{5, "  --------------------"}});
inline const std::string kModificationUnderline = rowOf({{45, "  ----------------------------"}});

// Settings files for the start-up. Each measures f 14.2, C 47, A 20, Qc 0 (10000), so L is
// 2672.8 nH, with old N 20, Di 10 and l 15 (k 1.324).
// new f and new C as measured: the modification converges in one pass.
inline constexpr const char* kUsable = "14.2,47,20,0,14.2,47,20,0,10,15\r\n";
// The placeholder in new f, as a former run stores it: the modification is skipped.
inline constexpr const char* kPlaceholder = "14.2,47,20,0,.000001,47,20,0,10,15\r\n";
// A zero new f: the modification at start-up runs with the placeholder, practically forever.
inline constexpr const char* kZeroNewF = "14.2,47,20,0,0,47,20,0,10,15\r\n";
// new f 100, new C 470: the iteration diverges in its second pass.
inline constexpr const char* kDiverging = "14.2,47,20,0,100,470,20,0,10,15\r\n";

// A whole screen as its rows without trailing blanks: rows 1-30, [0] is not used.
using Screen = std::array<std::string, 31>;

// The screen with some rows replaced.
inline Screen withRows(Screen screen, const std::map<int, std::string>& rows) {
    for (const auto& [row, text] : rows) screen[static_cast<std::size_t>(row)] = text;
    return screen;
}

// Every row of the session's screen, the blank ones included, as expected.
inline void expectScreen(const ScriptedRun& session, const Screen& expected,
                         const std::string& name) {
    for (int row = 1; row <= 30; ++row) {
        EXPECT_EQ(session.row(row), expected[static_cast<std::size_t>(row)])
            << name << ", row " << row;
    }
}

// The modification half after a screen set-up with kUsable's values: labels and input values,
// no results.
inline void expectNoModificationResults(const ScriptedRun& session) {
    EXPECT_EQ(session.row(8), "");
    EXPECT_EQ(session.text(12, 48, 80), "");
    EXPECT_EQ(session.row(16), rowOf({{48, "   old N =   20.0"}}));
    EXPECT_EQ(session.row(19), "");
    EXPECT_EQ(session.row(20), rowOf({{5, "-> X =  238.5 ohm"}}));
}

}  // namespace nelto::testing
