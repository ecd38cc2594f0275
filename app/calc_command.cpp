#include "app/calc_command.h"

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <system_error>
#include <vector>

#include "app/calc_arguments.h"
#include "app/calc_report.h"
#include "app/command_line.h"
#include "console/screen/fault.h"
#include "settings/settings_codec.h"
#include "settings/settings_file.h"

namespace nelto {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCommand = "nelto calc";

// The settings file as the program reads it at start: a missing or short file leaves zeros.
// A file that --settings names and that cannot be read is an error, said in `error`.
struct SettingsFile {
    SettingsRead read;
    std::array<float, kSettingsValueCount> values{};
    std::string error;
};

SettingsFile readSettings(const CalcRequest& request, const CalcEnvironment& environment) {
    SettingsFile file;
    file.read.file = request.settingsFile.value_or(kSettingsFileName);
    const fs::path path = environment.workingDirectory / fs::path(file.read.file);
    try {
        const DecodedSettings decoded = decodeSettings(readSettingsFileAt(path));
        file.values = decoded.values;
        file.read.count = decoded.count;
        file.read.fault = decoded.fault;
    } catch (const Fault& fault) {
        file.read.fault = fault.what();
        if (request.settingsFile) {
            std::error_code ignored;
            const std::string reason =
                fs::is_directory(path, ignored) ? "is a directory" : fault.what();
            file.error = printable(file.read.file) + ": " + reason;
        }
    }
    return file;
}

// Whether what the settings file held deserves a word: not a short file (the rest are zeros,
// as at start), nor a missing nelto.dat when no file was named.
bool worthAWarning(const SettingsRead& read) {
    return read.fault && *read.fault != kInputPastEndOfFile && *read.fault != kFileNotFound;
}

// True when none of the modification's own values is given: all are 0.
bool noModificationValues(const CoilInputs& in) {
    return in.newF == 0 && in.newC == 0 && in.oldN == 0 && in.di == 0 && in.l == 0;
}

CalcResult calculate(const CalcRequest& request, const SettingsFile& settings,
                     const std::function<bool()>& interrupted) {
    CoilInputs inputs = fromArray(settings.values);
    for (const CalcInputName& input : kCalcInputs) {
        const std::optional<float>& typed = request.typed[static_cast<std::size_t>(input.value)];
        if (typed) inputOf(inputs, input.value) = *typed;
    }
    CalcResult result;
    result.settings = settings.read;
    EvaluationOptions options;
    options.modification = request.all || !noModificationValues(inputs);
    options.stop = interrupted;
    result.coil = evaluateCoil(inputs, options);
    if (request.f2) {
        result.secondNotch = Notch{*request.f2, *request.c2};
        result.self = calculateSelfCapacitance({inputs.f, inputs.c}, *result.secondNotch);
    }
    return result;
}

}  // namespace

CalcCommandRun runCalcCommand(std::span<const std::string> arguments,
                              const CalcEnvironment& environment) {
    const ParsedCalcArguments parsed = parseCalcArguments(arguments);
    if (!parsed.error.empty()) {
        return {kCalcBadArgument, "", usageMessage(parsed.error, kCommand)};
    }
    const CalcRequest& request = parsed.request;
    switch (request.action) {
        case Action::Help:
            return {kCalcDone, std::string(kCalcHelpText), ""};
        case Action::Version:
            return {kCalcDone, std::string(kVersionText), ""};
        case Action::Run:
            break;
    }
    const SettingsFile settings = readSettings(request, environment);
    if (!settings.error.empty()) {
        return {kCalcFailed, "", std::string(kCommand) + ": " + settings.error + "\n"};
    }

    CalcCommandRun run;
    if (worthAWarning(settings.read)) {
        run.err += std::string(kCommand) + ": " + printable(settings.read.file) + ": " +
                   *settings.read.fault + " (" + std::to_string(settings.read.count) +
                   " values read; the others are 0 where not given)\n";
    }
    const CalcResult result = calculate(request, settings, environment.interrupted);
    if (result.coil.iteration == IterationEnd::Stopped || environment.interrupted()) {
        return {kCalcInterrupted, "", run.err + std::string(kCommand) + ": interrupted\n"};
    }
    const CalcReport report = reportOf(result);
    run.out = request.json ? jsonReport(result, report) : textReport(result, report);
    run.status = anyFault(report) ? kCalcFaulted : kCalcDone;
    return run;
}

namespace {

volatile std::sig_atomic_t interruptSeen = 0;

void noteInterrupt(int) {
    interruptSeen = 1;
}

}  // namespace

int calcCommandMain(std::span<char* const> arguments) {
    // Output into a file at its size limit is a write error (status 1 and its message), not the
    // end of the process by SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(arguments.begin(), arguments.end());
    // Ctrl+C is caught only while the command calculates, and not where the shell that started
    // it has it ignored (a background job).
    struct sigaction previous {};
    ::sigaction(SIGINT, nullptr, &previous);
    const bool catching = previous.sa_handler != SIG_IGN;
    if (catching) {
        struct sigaction note {};
        note.sa_handler = noteInterrupt;
        sigemptyset(&note.sa_mask);
        ::sigaction(SIGINT, &note, nullptr);
    }
    CalcEnvironment environment;
    environment.interrupted = [] { return interruptSeen != 0; };
    const CalcCommandRun run = runCalcCommand(args, environment);
    if (catching) ::sigaction(SIGINT, &previous, nullptr);

    std::fwrite(run.err.data(), 1, run.err.size(), stderr);
    if (!writeStandardOutput(run.out, "nelto calc: cannot write the results")) return kCalcFailed;
    return run.status;
}

}  // namespace nelto
