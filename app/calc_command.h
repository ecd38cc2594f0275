#pragma once
// `nelto calc`: the results of the input values on standard output, without the screen.
//
// The values start from the settings file and are then set by NAME=VALUE arguments, each read
// as a typed entry is. The calculations run as they do after those values were typed on the
// screen: the measurement, then (when a value of it is given, or --all asks) the modification
// with its guard and the cylinder iteration to its end, and from a second notch (f2, C2) the
// coil's own capacitance. Nothing is written to any file and the terminal is not touched.

#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace nelto {

// The exit statuses of the command.
inline constexpr int kCalcDone = 0;
inline constexpr int kCalcFailed = 1;  // the named settings file or standard output failed
inline constexpr int kCalcBadArgument = 2;
inline constexpr int kCalcFaulted = 3;  // a result is marked with a calculation fault
inline constexpr int kCalcInterrupted = 130;

// What the command needs from its surroundings.
struct CalcEnvironment {
    // Where "nelto.dat" and a relative --settings FILE are looked up.
    std::filesystem::path workingDirectory = ".";
    // Asked now and then during the iteration; true stops the command (Ctrl+C).
    std::function<bool()> interrupted = [] { return false; };
};

// What one run of the command wrote and how it ended.
struct CalcCommandRun {
    int status = kCalcDone;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the command on the arguments that follow "calc". It reads the settings file and nothing
// else; everything it would write is returned.
CalcCommandRun runCalcCommand(std::span<const std::string> arguments,
                              const CalcEnvironment& environment = {});

// The command as the program runs it: the arguments after "calc", Ctrl+C caught during the
// calculation (without touching the terminal), the output written; returns the exit status.
int calcCommandMain(std::span<char* const> arguments);

}  // namespace nelto
