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
#include "settings/tolerance_file.h"

namespace nelto {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCommand = "nelto calc";

// The settings file as the program reads it at start: a missing or short file leaves zeros.
// A file that --settings names and that cannot be read is an error, said in `error`.
struct SettingsFile {
    SettingsRead read;
    fs::path dir;  // where the file is, and the tolerance file beside it
    std::array<float, kSettingsValueCount> values{};
    std::string error;
};

SettingsFile readSettings(const CalcRequest& request, const CalcEnvironment& environment) {
    SettingsFile file;
    file.read.file = request.settingsFile.value_or(kSettingsFileName);
    const fs::path path = environment.workingDirectory / fs::path(file.read.file);
    file.dir = path.parent_path();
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

// The values as the settings file and the arguments give them.
CoilInputs inputsOf(const CalcRequest& request, const SettingsFile& settings) {
    CoilInputs inputs = fromArray(settings.values);
    for (const CalcInputName& input : kCalcInputs) {
        const std::optional<float>& typed = request.typed[static_cast<std::size_t>(input.value)];
        if (typed) inputOf(inputs, input.value) = *typed;
    }
    return inputs;
}

// The sweeps of the request, read and fitted with the capacitance of their notch; or what is
// wrong with one of them.
struct SweepsRead {
    std::vector<SweepReading> readings;
    std::string error;
};

SweepsRead readSweeps(const CalcRequest& request, const CoilInputs& inputs,
                      const CalcEnvironment& environment) {
    SweepsRead read;
    for (std::size_t i = 0; i < request.sweeps.size(); ++i) {
        const float c = i == 0 ? inputs.c : request.c2.value_or(0);
        if (!(c > 0)) {
            read.error = i == 0 ? "--sweep needs C, the series capacitance in pF, above 0"
                                : "the second --sweep needs C2 above 0";
            return read;
        }
        const SweepRequest sweep{request.sweeps[i], request.sweepUnit, c,
                                 request.fixture.value_or(FixtureKind::Shunt), request.z0};
        SweepOutcome outcome = readSweep(sweep, environment.workingDirectory);
        if (!outcome.reading) {
            read.error = std::move(outcome.error);
            return read;
        }
        read.readings.push_back(std::move(*outcome.reading));
    }
    return read;
}

// The fixture: fixture= and Z0=, or the first sweep's line, or the shunt fixture on 50 ohm.
Fixture fixtureOf(const CalcRequest& request, const std::vector<SweepReading>& sweeps) {
    Fixture fixture;
    fixture.kind = request.fixture.value_or(FixtureKind::Shunt);
    if (request.z0) {
        fixture.z0 = *request.z0;
    } else if (!sweeps.empty()) {
        fixture.z0 = sweeps.front().fixture.z0;
    }
    return fixture;
}

// The tolerances: the tolerance file beside the settings file, then tol_NAME=VALUE.
Tolerances tolerancesOf(const CalcRequest& request, const SettingsFile& settings) {
    Tolerances tolerances = loadTolerances(settings.dir).tolerances;
    for (const ReadingInfo& reading : kReadings) {
        const std::optional<float>& typed =
            request.tolerances[static_cast<std::size_t>(reading.reading)];
        if (typed) tolerances[reading.reading] = *typed;
    }
    return tolerances;
}

// The bands, the doubts and the turns to wind of the coil the options evaluate.
void calculateBands(CalcResult& result, const CoilInputs& inputs,
                    const EvaluationOptions& options) {
    result.bands = bandsOf(inputs, result.tolerances, options);
    result.coil = result.bands.coil;
    std::optional<float> fSelf;
    if (result.self && result.self->fSelf) fSelf = *result.self->fSelf;
    const std::vector<Doubt> doubts = doubtsOf(result.bands, fSelf);
    result.notResults = notResultsOf(doubts);
    const std::vector<ReportWarning> warnings = doubtWarnings(doubts);
    result.warnings.insert(result.warnings.end(), warnings.begin(), warnings.end());
    result.toroidTrim = toroidTrim(result.coil);
    result.cylinderTrim = cylinderTrim(result.coil);
}

CalcResult calculate(const CalcRequest& request, const SettingsFile& settings,
                     std::vector<SweepReading> sweeps, const std::function<bool()>& interrupted) {
    CoilInputs inputs = inputsOf(request, settings);
    CalcResult result;
    result.settings = settings.read;
    result.fixture = fixtureOf(request, sweeps);
    result.fixtureGiven = request.fixture || request.z0 || result.fixture != Fixture{};
    if (!sweeps.empty()) {
        inputs.f = static_cast<float>(sweeps[0].fit.hz / 1e6);
        inputs.a = static_cast<float>(sweeps[0].fit.depthDb);
    }
    EvaluationOptions options;
    options.modification = request.all || !noModificationValues(inputs);
    options.stop = interrupted;
    options.fixture = result.fixture;
    const std::optional<float> f2 =
        sweeps.size() > 1 ? std::optional(static_cast<float>(sweeps[1].fit.hz / 1e6)) : request.f2;
    if (f2) {
        result.secondNotch = Notch{*f2, *request.c2};
        result.self = calculateSelfCapacitance({inputs.f, inputs.c}, *result.secondNotch);
    }
    result.sweeps = std::move(sweeps);
    result.warnings = sweepWarnings(result.sweeps);
    result.microhenries = request.microhenries;
    result.tolerances = tolerancesOf(request, settings);
    calculateBands(result, inputs, options);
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
    SweepsRead sweeps = readSweeps(request, inputsOf(request, settings), environment);
    if (!sweeps.error.empty()) {
        return {kCalcBadArgument, "",
                run.err + std::string(kCommand) + ": " + printable(sweeps.error) + "\n"};
    }
    const CalcResult result =
        calculate(request, settings, std::move(sweeps.readings), environment.interrupted);
    if (result.coil.iteration == IterationEnd::Stopped || result.bands.stopped ||
        environment.interrupted()) {
        return {kCalcInterrupted, "", run.err + std::string(kCommand) + ": interrupted\n"};
    }
    const CalcReport report = reportOf(result);
    run.out = request.json ? jsonReport(result, report) : textReport(result, report);
    run.status = anyFault(report) ? kCalcFaulted : kCalcDone;
    return run;
}

namespace {

// volatile sig_atomic_t is the kind of object that a signal handler may write and normal code may
// read.
volatile std::sig_atomic_t interruptSeen = 0;

// Only sets the flag, because few library calls are allowed inside a signal handler; the iteration
// notices it at its next look.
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
