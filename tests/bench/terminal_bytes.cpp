// Bytes to the terminal: the screens of a realistic session drawn by Nelto's frame encoder and
// by ncurses, byte totals and bytes per update by kind of update, each colour mode against the
// ncurses terminal type that has it. Both outputs are fed to a small terminal emulator and
// checked against the screens, so a renderer that is short because it is wrong is caught.
// Beside them, the whole run's bytes against the best single-frame encoding of its screens:
// for each key, only the screen it left, encoded from the one the key before left, without
// synchronized-output marks; what Nelto sends beyond that is marks and frames no key needed.
//
// Usage: bench_terminal_bytes [--rounds N] [--markdown] [--dump KIND]

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/terminal/frame_encoder.h"
#include "tests/bench/curses_replay.h"
#include "tests/bench/session_frames.h"
#include "tests/support/screen_looks.h"

namespace {

using namespace nelto;
using namespace nelto::bench;
using namespace nelto::testing;

struct Mode {
    const char* name;
    ColourMode colours;
    const char* terminalType;  // the ncurses side
};

constexpr Mode kModes[] = {
    {"256 colours", ColourMode::Palette256, "xterm-256color"},
    {"24-bit", ColourMode::TrueColour, "xterm-direct"},
    {"16 colours", ColourMode::Basic16, "xterm-16color"},
};

// The kinds in the order of the report.
const char* const kKinds[] = {"start",          "entry prompt", "typed key",    "result",
                              "section switch", "rerun",        "failed entry", "viewport scroll",
                              "page",           "full rebuild", "screen saver", "exit"};

struct Tally {
    int updates = 0;
    long nelto = 0, curses = 0;
    int neltoLarger = 0;  // updates where Nelto sent more than ncurses
    long neltoMax = 0, cursesMax = 0;
};

// Bytes with escape and other control bytes shown as \e and \xNN.
std::string escaped(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            text += "\\e";
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        } else {
            text.push_back(static_cast<char>(c));
        }
    }
    return text;
}

double ratio(long a, long b) {
    return b == 0 ? (a == 0 ? 1.0 : 0.0) : double(a) / double(b);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 1;
    bool markdown = false;
    std::string dumpKind;  // prints the bytes of every update of this kind
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) dumpKind = argv[++i];
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--markdown") == 0) markdown = true;
    }
    const std::vector<RecordedFrame> frames = recordSession(rounds);
    std::printf("%zu screens presented in the session\n", frames.size());
    int failures = 0;
    for (const Mode& mode : kModes) {
        FrameEncoder encoder(FrameStyle{mode.colours, true});
        FrameStyle bare{mode.colours, true};
        bare.synchronizedOutput = false;
        FrameEncoder best(bare);
        long bestTotal = 0, marked = 0, typedLargest = 0;
        int framesMarked = 0, mostFramesPerKey = 0, framesOfKey = 0;
        TerminalModel neltoTerminal(kColumns, kRows, {.repertoire = testing::Repertoire::Xterm});
        CursesReplay curses(mode.terminalType, kColumns, kRows);
        TerminalModel cursesTerminal(kColumns, kRows,
                                     {.repertoire = testing::Repertoire::Xterm,
                                      .autowrap = true,
                                      .rgbIndexed = mode.colours == ColourMode::TrueColour});
        std::map<std::string, Tally> tallies;
        Tally total;
        int neltoWrong = 0, cursesWrong = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const RecordedFrame& frame = frames[i];
            const std::vector<EmulatedCell> want = screenLooks(frame.screen, mode.colours);
            const std::string ours = encoder.encode(frame.screen);
            const bool lastOfKey = i + 1 == frames.size() || frames[i + 1].key != frame.key;
            if (lastOfKey) bestTotal += static_cast<long>(best.encode(frame.screen).size());
            if (ours.starts_with("\x1b[?2026h")) {
                ++framesMarked;
                marked += 16;
            }
            ++framesOfKey;
            mostFramesPerKey = std::max(mostFramesPerKey, framesOfKey);
            if (lastOfKey) framesOfKey = 0;
            const bool digit =
                frame.lastKey.size() == 1 && frame.lastKey[0] >= '0' && frame.lastKey[0] <= '9';
            if (frame.kind == "typed key" && digit) {
                typedLargest = std::max(typedLargest, static_cast<long>(ours.size()));
            }
            const std::string theirs = curses.show(want);
            if (frame.kind == dumpKind) {
                std::printf("-- %s, %s\nNelto   (%zu B): %s\nncurses (%zu B): %s\n",
                            frame.kind.c_str(), mode.name, ours.size(), escaped(ours).c_str(),
                            theirs.size(), escaped(theirs).c_str());
            }
            neltoTerminal.feed(ours);
            cursesTerminal.feed(theirs);
            if (!showsCells(neltoTerminal, want)) ++neltoWrong;
            if (!showsCells(cursesTerminal, want)) ++cursesWrong;
            for (Tally* t : {&tallies[frame.kind], &total}) {
                ++t->updates;
                t->nelto += static_cast<long>(ours.size());
                t->curses += static_cast<long>(theirs.size());
                t->neltoMax = std::max(t->neltoMax, static_cast<long>(ours.size()));
                t->cursesMax = std::max(t->cursesMax, static_cast<long>(theirs.size()));
                if (ours.size() > theirs.size()) ++t->neltoLarger;
            }
        }
        std::printf("\n%s: Nelto's frame encoder against ncurses 6.4 with TERM=%s\n", mode.name,
                    mode.terminalType);
        if (markdown) {
            std::printf(
                "| update | n | Nelto B | ncurses B | Nelto B/update | ncurses "
                "B/update | ratio | Nelto larger |\n|---|---:|---:|---:|---:|---:|---:|---:|\n");
        } else {
            std::printf("%-16s %5s %9s %9s %10s %10s %6s %7s\n", "update", "n", "Nelto", "ncurses",
                        "Nelto/upd", "curses/upd", "ratio", "larger");
        }
        const auto line = [&](const std::string& name, const Tally& t) {
            const double perOurs = t.updates ? double(t.nelto) / t.updates : 0;
            const double perTheirs = t.updates ? double(t.curses) / t.updates : 0;
            if (markdown) {
                std::printf("| %s | %d | %ld | %ld | %.1f | %.1f | %.2f | %d |\n", name.c_str(),
                            t.updates, t.nelto, t.curses, perOurs, perTheirs,
                            ratio(t.nelto, t.curses), t.neltoLarger);
            } else {
                std::printf("%-16s %5d %9ld %9ld %10.1f %10.1f %6.2f %7d\n", name.c_str(),
                            t.updates, t.nelto, t.curses, perOurs, perTheirs,
                            ratio(t.nelto, t.curses), t.neltoLarger);
            }
        };
        for (const char* kind : kKinds) {
            if (auto it = tallies.find(kind); it != tallies.end()) line(kind, it->second);
        }
        for (const auto& [kind, t] : tallies) {
            if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) {
                line(kind, t);
            }
        }
        line("total", total);
        std::printf(
            "whole run %ld B against the best single-frame encoding of its screens %ld B: "
            "ratio %.3f\n",
            total.nelto, bestTotal, ratio(total.nelto, bestTotal));
        std::printf(
            "synchronized-output marks: %ld B in %d of %d frames; at most %d frame(s) for "
            "one key; largest typed digit %ld B\n",
            marked, framesMarked, total.updates, mostFramesPerKey, typedLargest);
        const auto report = [&](const char* who, int wrong, const TerminalModel& terminal) {
            if (wrong != 0) {
                std::printf("%s: %d screens not shown as drawn\n", who, wrong);
                ++failures;
            }
            for (const auto& error : terminal.errors()) {
                std::printf("%s sent what the checker does not know: %s\n", who, error.c_str());
                ++failures;
            }
        };
        report("Nelto", neltoWrong, neltoTerminal);
        report("ncurses", cursesWrong, cursesTerminal);
    }
    return failures == 0 ? 0 : 1;
}
