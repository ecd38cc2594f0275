#include "app/calc_command.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "app/input_value.h"
#include "app/main_screen.h"
#include "app/screen_map.h"
#include "calc/measurement.h"
#include "calc/modification.h"
#include "calc/self_capacitance.h"
#include "console/entry/line_editor.h"
#include "console/entry/number_entry.h"
#include "console/entry/number_scanner.h"
#include "console/format/field_template.h"
#include "console/format/number_text.h"
#include "console/screen/fault.h"
#include "console/screen/utf8.h"
#include "settings/settings_codec.h"
#include "settings/settings_file.h"

namespace nelto {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage: nelto calc [--settings FILE] [NAME=VALUE ...] [--json]\n";

constexpr std::string_view kHelp =
    "Usage: nelto calc [--settings FILE] [NAME=VALUE ...] [--json]\n"
    "\n"
    "Prints the results that Nelto's screen shows for the input values, one line each, without\n"
    "the screen. The values start from the settings file (nelto.dat in the working directory,\n"
    "or FILE) and NAME=VALUE sets one of them; VALUE is read as a typed value is.\n"
    "\n"
    "  f      notch frequency, MHz            new_f  frequency to resonate at, MHz\n"
    "  C      series capacitance, pF          new_C  capacitance to resonate with, pF\n"
    "  Qc     the capacitor's Q               N      present turns number\n"
    "  A      notch depth, dB                 Di     coil-former diameter, mm\n"
    "                                         l      coil length, mm\n"
    "  f2 C2  a second notch (MHz) with another series capacitance (pF): the coil's own\n"
    "         capacitance Cs, its inductance without it L0 and its self-resonance f_sr\n"
    "\n"
    "  --settings FILE  start from this settings file instead of nelto.dat\n"
    "  --json           one JSON object instead of the lines\n"
    "\n"
    "Each line is NAME = NUMBER UNIT, the number as the settings file writes it, followed by\n"
    "the field as the screen shows it. Nothing is written to any file. Exit status: 0; 2 for a\n"
    "bad argument; 3 when a calculation faulted; 130 after Ctrl+C.\n"
    "\n"
    "Example: nelto calc f=14.2 C=47 Qc=0 A=20 new_f=7.1 new_C=47 N=20 Di=10 l=15\n";

// How many passes run between two looks for Ctrl+C: a few milliseconds of work.
constexpr std::int64_t kPassesBetweenLooks = std::int64_t{1} << 16;

// Where the field column starts in a text line.
constexpr std::size_t kFieldColumn = 24;

// One of the input values a NAME=VALUE argument sets.
struct InputName {
    std::string_view name;
    std::string_view unit;
    InputValue value;
    TemplateLine line;  // its value line on the screen
};

// In the order of InputValue.
constexpr std::array<InputName, 9> kInputs{{
    {"f", "MHz", InputValue::F, screen_map::kFValueLine},
    {"C", "pF", InputValue::C, screen_map::kCValueLine},
    {"Qc", "", InputValue::Qc, screen_map::kQcValueLine},
    {"A", "dB", InputValue::A, screen_map::kAValueLine},
    {"new_f", "MHz", InputValue::NewF, screen_map::kNewFValueLine},
    {"new_C", "pF", InputValue::NewC, screen_map::kNewCValueLine},
    {"N", "", InputValue::OldN, screen_map::kOldNUpperValueLine},
    {"Di", "mm", InputValue::Di, screen_map::kDiValueLine},
    {"l", "mm", InputValue::L, screen_map::kLengthValueLine},
}};

constexpr std::string_view kSecondFrequency = "f2";
constexpr std::string_view kSecondCapacitance = "C2";

// The command line, once it has been read.
struct Request {
    std::optional<std::string> settingsFile;
    std::array<std::optional<float>, kInputs.size()> typed{};  // by InputValue
    std::optional<float> f2, c2;                               // the second notch
    bool json = false;
    bool help = false;
};

struct ParsedArguments {
    Request request;
    std::string error;  // empty when the arguments are good
};

// The text with every byte that is not printable ASCII written as \xNN, so that no argument
// can send a control byte to a terminal in a message.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out.push_back(c);
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        }
    }
    return out;
}

// A VALUE read as a typed entry reads its line: one number and nothing else, or the message
// the entry would answer with.
struct ValueScan {
    std::optional<float> value;
    std::string_view message;
};

ValueScan scanValue(std::string_view text) {
    if (text.size() > kMaxLineLength) return {std::nullopt, "longer than a typed line can be"};
    const ScanResult scan = scanNumber(text, 0);
    switch (scan.status) {
        case ScanStatus::Overflow:
            return {std::nullopt, kOverflowMessage};
        case ScanStatus::TypeMismatch:
            return {std::nullopt, kTypeMismatchMessage};
        case ScanStatus::Ok:
            break;
    }
    if (scan.next != text.size()) return {std::nullopt, kRedoFromStart};
    return {scan.value, {}};
}

// The place of a named value in the request, or nothing for an unknown name.
std::optional<float>* slotOf(Request& request, std::string_view name) {
    for (const InputName& input : kInputs) {
        if (input.name == name) return &request.typed[static_cast<std::size_t>(input.value)];
    }
    if (name == kSecondFrequency) return &request.f2;
    if (name == kSecondCapacitance) return &request.c2;
    return nullptr;
}

ParsedArguments parseArguments(std::span<const std::string_view> arguments) {
    ParsedArguments parsed;
    Request& request = parsed.request;
    const auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            request.help = true;
        } else if (argument == "--json") {
            if (request.json) return fail("--json is given twice");
            request.json = true;
        } else if (argument == "--settings" || argument.starts_with("--settings=")) {
            if (request.settingsFile) return fail("--settings is given twice");
            std::string_view file = argument.substr(std::min(argument.size(), sizeof "--settings"));
            if (argument == "--settings") {
                if (i + 1 == arguments.size()) return fail("--settings needs a file");
                file = arguments[++i];
            }
            if (file.empty()) return fail("--settings needs a file");
            request.settingsFile = std::string(file);
        } else {
            const std::size_t equals = argument.find('=');
            if (argument.starts_with('-')) {
                return fail("unknown option \"" + printable(argument) + "\"");
            }
            if (equals == std::string_view::npos) {
                return fail("\"" + printable(argument) + "\" is not NAME=VALUE");
            }
            const std::string_view name = argument.substr(0, equals);
            std::optional<float>* slot = slotOf(request, name);
            if (slot == nullptr) {
                return fail("unknown value name \"" + printable(name) +
                            "\" (the names are f C Qc A new_f new_C N Di l f2 C2)");
            }
            if (slot->has_value()) return fail(std::string(name) + " is given twice");
            const ValueScan scan = scanValue(argument.substr(equals + 1));
            if (!scan.value) return fail(printable(argument) + ": " + std::string(scan.message));
            *slot = scan.value;
        }
    }
    if (request.f2.has_value() != request.c2.has_value()) {
        return fail(request.f2 ? "f2 needs C2, the capacitance of the second notch"
                               : "C2 needs f2, the frequency of the second notch");
    }
    return parsed;
}

// The settings file as the program reads it at start: a missing or short file leaves zeros.
struct SettingsRead {
    std::string file;  // as named
    std::array<float, kSettingsValueCount> values{};
    int count = 0;                     // how many values it gave
    std::optional<std::string> fault;  // what stopped the reading before the tenth value
};

SettingsRead readSettings(const Request& request, const CalcEnvironment& environment) {
    SettingsRead read;
    read.file = request.settingsFile.value_or(kSettingsFileName);
    try {
        const DecodedSettings decoded =
            decodeSettings(readSettingsFileAt(environment.workingDirectory / fs::path(read.file)));
        read.values = decoded.values;
        read.count = decoded.count;
        read.fault = decoded.fault;
    } catch (const Fault& fault) {
        read.fault = fault.what();
    }
    return read;
}

// Whether a fault of the settings file deserves a word: not a short file (the rest are zeros,
// as at start), nor a missing nelto.dat when no file was named.
bool worthAWarning(const SettingsRead& read, const Request& request) {
    if (!read.fault || *read.fault == kInputPastEndOfFile) return false;
    return request.settingsFile || *read.fault != kFileNotFound;
}

enum class ModificationStatus { NotRun, Skipped, Calculated, Faulted };
enum class IterationEnd { NotRun, Converged, Diverged, NotConverged, Faulted, Interrupted };

// Everything the calculations gave, in the order the screen runs them.
struct Evaluation {
    CoilInputs given;  // before the placeholders
    CoilInputs used;   // as calculated with, placeholders in
    MeasurementResults measurement;
    ModificationStatus modification = ModificationStatus::NotRun;
    ModificationResults results;
    IterationEnd iteration = IterationEnd::NotRun;
    CalcFault iterationFault = CalcFault::None;
    std::int64_t passes = 0;
    std::optional<Notch> secondNotch;
    std::optional<SelfCapacitance> self;
};

// The cylinder iteration from its start until it ends, kCalcPassLimit passes are done or
// interrupted says so.
void iterate(Evaluation& e, const std::function<bool()>& interrupted) {
    IterationStep last{e.results.iteration, IterationOutcome::Continue};
    while (last.outcome == IterationOutcome::Continue) {
        if (e.passes == kCalcPassLimit) {
            e.iteration = IterationEnd::NotConverged;
            e.results.iteration = last.state;
            return;
        }
        if (interrupted()) {
            e.iteration = IterationEnd::Interrupted;
            return;
        }
        const IterationRun run =
            runIteration(last.state, std::min(kPassesBetweenLooks, kCalcPassLimit - e.passes));
        last = run.last;
        e.passes += run.passes;
    }
    e.results.iteration = last.state;
    switch (last.outcome) {
        case IterationOutcome::Converged:
            e.iteration = IterationEnd::Converged;
            e.results.cylinder = cylinderResults(last.state);
            break;
        case IterationOutcome::Diverged:
            e.iteration = IterationEnd::Diverged;
            break;
        case IterationOutcome::Faulted: {
            e.iteration = IterationEnd::Faulted;
            e.iterationFault = last.fault;
            const CalcValue none = CalcValue::faulted(last.fault);
            e.results.cylinder = {none, none, none};
            break;
        }
        case IterationOutcome::Continue:
            break;
    }
}

Evaluation evaluate(const CoilInputs& given, std::optional<Notch> secondNotch,
                    const std::function<bool()>& interrupted) {
    Evaluation e;
    e.given = given;
    const MeasurementCalculation measurement = calculateMeasurement(given);
    e.used = measurement.inputs;
    e.measurement = measurement.results;
    if (secondNotch) {
        e.secondNotch = secondNotch;
        e.self = calculateSelfCapacitance({given.f, given.c}, *secondNotch);
    }
    // As on the screen: a faulted measurement is not followed by the modification.
    if (e.measurement.faulted()) return e;
    const ModificationCalculation modification = calculateModification(e.used, e.measurement.l);
    if (modification.outcome == ModificationOutcome::Skipped) {
        e.modification = ModificationStatus::Skipped;
        return e;
    }
    e.used = modification.inputs;
    e.results = modification.results;
    if (modification.outcome == ModificationOutcome::Faulted) {
        e.modification = ModificationStatus::Faulted;
        return e;
    }
    e.modification = ModificationStatus::Calculated;
    iterate(e, interrupted);
    return e;
}

// One line of the report: an input or a result.
struct ReportLine {
    std::string_view name;
    std::string_view unit;
    CalcValue value;
    std::string fault;                 // why there is no value
    std::optional<std::string> field;  // the field as the screen shows it
    bool placeholder = false;          // an input that stands for a zero
};

// The text of field `index` of a screen line for the value, exactly as the screen writes it.
std::string fieldOf(const TemplateLine& line, std::size_t index, const CalcValue& value) {
    return fieldText(value, parseTemplate(line.fieldTemplate).at(index).shape);
}

ReportLine resultLine(std::string_view name, std::string_view unit, const CalcValue& value) {
    return {name, unit, value, std::string(faultMessage(value.fault())), std::nullopt, false};
}

ReportLine shownResult(std::string_view name, std::string_view unit, const CalcValue& value,
                       const TemplateLine& line, std::size_t index = 0) {
    ReportLine result = resultLine(name, unit, value);
    result.field = fieldOf(line, index, value);
    return result;
}

std::vector<ReportLine> inputLines(const Evaluation& e) {
    std::vector<ReportLine> lines;
    CoilInputs given = e.given;
    CoilInputs used = e.used;
    for (const InputName& input : kInputs) {
        const float value = inputOf(used, input.value);
        const bool placeholder = inputOf(given, input.value) == 0 && value != 0;
        lines.push_back(
            {input.name, input.unit, value, {}, fieldOf(input.line, 0, value), placeholder});
    }
    if (e.secondNotch) {
        lines.push_back({kSecondFrequency, "MHz", e.secondNotch->f, {}, std::nullopt, false});
        lines.push_back({kSecondCapacitance, "pF", e.secondNotch->c, {}, std::nullopt, false});
    }
    return lines;
}

// The results in groups, in the order the screen calculates them.
struct Report {
    std::vector<ReportLine> inputs;
    std::vector<ReportLine> measurement;
    std::vector<ReportLine> modification;  // when the modification was calculated
    std::vector<ReportLine> cylinder;      // when the iteration converged or faulted
    std::vector<ReportLine> self;          // when a second notch was given

    std::vector<ReportLine> results() const {
        std::vector<ReportLine> all = measurement;
        for (const auto* group : {&modification, &cylinder, &self})
            all.insert(all.end(), group->begin(), group->end());
        return all;
    }
};

Report report(const Evaluation& e) {
    using namespace screen_map;
    Report out;
    out.inputs = inputLines(e);
    const MeasurementResults& m = e.measurement;
    out.measurement = {
        shownResult("L", "nH", m.l, kLLine),
        shownResult("Q", "", m.q, kQLine),
        shownResult("X", "ohm", m.x, kXLine),
        shownResult("Rs", "ohm", m.rs, kRsLine),
        shownResult("Rp", "kohm", m.rp, kRpLine),
        resultLine("R_total", "ohm", m.rTotal),
        resultLine("Rc", "ohm", m.rc),
    };
    const ModificationResults& r = e.results;
    if (e.modification == ModificationStatus::Calculated ||
        e.modification == ModificationStatus::Faulted) {
        out.modification = {
            shownResult("L_new", "nH", r.lNew, kLNewLine),
            shownResult("toroid_N", "", r.toroidN, kToroidLine, 0),
            shownResult("toroid_dN", "", r.toroidIncrement, kToroidLine, 1),
            shownResult("k", "", r.k, kKLine),
        };
    }
    // The screen shows the cylinder lines marked after a faulted modification too.
    if (e.modification == ModificationStatus::Faulted || e.iteration == IterationEnd::Converged ||
        e.iteration == IterationEnd::Faulted) {
        out.cylinder = {
            shownResult("cyl_N", "", r.cylinder.turns, kCylinderNLine, 0),
            shownResult("cyl_dN", "", r.cylinder.increment, kCylinderNLine, 1),
            shownResult("new_l", "mm", r.cylinder.length, kCylinderLengthLine),
        };
    }
    if (e.self) {
        const SelfCapacitance& s = *e.self;
        for (ReportLine line : {resultLine("Cs", "pF", s.cs), resultLine("L0", "nH", s.l),
                                resultLine("f_sr", "MHz", s.fSelf)}) {
            if (s.fault != NotchFault::None) line.fault = notchFaultMessage(s.fault);
            out.self.push_back(std::move(line));
        }
    }
    return out;
}

// The short word for the iteration's end, as JSON has it.
std::string_view iterationWord(IterationEnd end) {
    switch (end) {
        case IterationEnd::NotRun:
        case IterationEnd::Interrupted:
            return "not run";
        case IterationEnd::Converged:
            return "converged";
        case IterationEnd::Diverged:
            return "diverged";
        case IterationEnd::NotConverged:
            return "did not converge";
        case IterationEnd::Faulted:
            return "faulted";
    }
    return "";
}

std::string_view modificationWord(ModificationStatus status) {
    switch (status) {
        case ModificationStatus::NotRun:
            return "not run";
        case ModificationStatus::Skipped:
            return "skipped";
        case ModificationStatus::Calculated:
            return "calculated";
        case ModificationStatus::Faulted:
            return "faulted";
    }
    return "";
}

// The word, and for the text report why where the word does not say it.
std::string modificationText(ModificationStatus status) {
    std::string text(modificationWord(status));
    if (status == ModificationStatus::NotRun) text += " (the measurement faulted)";
    if (status == ModificationStatus::Skipped) {
        text += " (f, C, new_f or new_C holds the zero placeholder .000001)";
    }
    return text;
}

std::string iterationText(const Evaluation& e) {
    std::string text(iterationWord(e.iteration));
    if (e.iteration == IterationEnd::Diverged) text += " (the coil length went negative)";
    if (e.iteration == IterationEnd::Faulted) {
        text += " (" + std::string(faultMessage(e.iterationFault)) + ")";
    }
    return text;
}

// "name = number unit", the field and the notes of one line.
std::string textLine(const ReportLine& line) {
    std::string text = std::string(line.name) + " = ";
    text += line.value ? numberText(*line.value) : std::string("fault");
    if (line.value && !line.unit.empty()) text += " " + std::string(line.unit);
    if (line.field) {
        text.resize(std::max(text.size(), kFieldColumn), ' ');
        text += "  field \"" + *line.field + "\"";
    }
    if (line.placeholder) text += "  (placeholder for 0)";
    if (!line.value) text += "  (" + line.fault + ")";
    return text + "\n";
}

std::string textReport(const Evaluation& e, const Report& report) {
    std::string out;
    const auto add = [&out](const std::vector<ReportLine>& lines) {
        for (const ReportLine& line : lines) out += textLine(line);
    };
    add(report.inputs);
    add(report.measurement);
    out += "modification = " + modificationText(e.modification) + "\n";
    add(report.modification);
    if (e.iteration != IterationEnd::NotRun) {
        out += "iteration = " + iterationText(e) + "\n";
        out += "passes = " + std::to_string(e.passes) + "\n";
    }
    add(report.cylinder);
    add(report.self);
    return out;
}

// A JSON string: quoted, with quotes, backslashes and control characters escaped; valid UTF-8
// passes, every byte that is not part of it becomes U+FFFD.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const std::optional<char32_t> c = decodeUtf8(text, i);
        if (!c) {
            out += "\\ufffd";
        } else if (*c == '"' || *c == '\\') {
            out += '\\';
            out += static_cast<char>(*c);
        } else if (*c < 0x20 || *c == 0x7f || (*c >= 0x80 && *c < 0xa0)) {
            // Control characters, C1 ones included, are escaped so that no terminal acts on them.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(*c));
            out += escape;
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out + "\"";
}

// The shortest decimal that reads back as the same 32-bit value.
std::string jsonNumber(float value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string jsonLine(const ReportLine& line, bool input) {
    std::string out = "{\"text\": ";
    out += line.value ? jsonString(numberText(*line.value)) : std::string("null");
    out += ", \"value\": ";
    out += line.value ? jsonNumber(*line.value) : std::string("null");
    out += ", \"unit\": " + jsonString(line.unit);
    if (line.field) out += ", \"field\": " + jsonString(*line.field);
    if (input) out += std::string(", \"placeholder\": ") + (line.placeholder ? "true" : "false");
    if (!line.value) out += ", \"fault\": " + jsonString(line.fault);
    return out + "}";
}

std::string jsonMembers(const std::vector<ReportLine>& lines, bool input) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += "    " + jsonString(lines[i].name) + ": " + jsonLine(lines[i], input);
        out += i + 1 < lines.size() ? ",\n" : "\n";
    }
    return out;
}

std::string jsonReport(const Evaluation& e, const SettingsRead& settings, const Report& report) {
    const std::vector<ReportLine> results = report.results();
    std::string out = "{\n";
    out += "  \"settings\": {\"file\": " + jsonString(settings.file) +
           ", \"values_read\": " + std::to_string(settings.count) +
           ", \"fault\": " + (settings.fault ? jsonString(*settings.fault) : std::string("null")) +
           "},\n";
    out += "  \"inputs\": {\n" + jsonMembers(report.inputs, true) + "  },\n";
    out += "  \"results\": {\n" + jsonMembers(results, false) + "  },\n";
    out += "  \"faults\": [";
    bool first = true;
    for (const ReportLine& line : results) {
        if (line.value) continue;
        out += first ? "\n" : ",\n";
        out += "    {\"result\": " + jsonString(line.name) +
               ", \"fault\": " + jsonString(line.fault) + "}";
        first = false;
    }
    out += first ? "],\n" : "\n  ],\n";
    out += "  \"modification\": " + jsonString(modificationWord(e.modification)) + ",\n";
    out += "  \"iteration\": " + jsonString(iterationWord(e.iteration)) + ",\n";
    out += "  \"passes\": " + std::to_string(e.passes) + ",\n";
    out += std::string("  \"converged\": ") +
           (e.iteration == IterationEnd::Converged ? "true" : "false") + "\n";
    return out + "}\n";
}

CalcCommandRun badArgument(const std::string& message) {
    return {kCalcBadArgument, "", "nelto calc: " + message + "\n" + std::string(kUsage)};
}

}  // namespace

CalcCommandRun runCalcCommand(std::span<const std::string_view> arguments,
                              const CalcEnvironment& environment) {
    const ParsedArguments parsed = parseArguments(arguments);
    if (!parsed.error.empty()) return badArgument(parsed.error);
    const Request& request = parsed.request;
    if (request.help) return {kCalcDone, std::string(kHelp), ""};

    CalcCommandRun run;
    const SettingsRead settings = readSettings(request, environment);
    if (worthAWarning(settings, request)) {
        run.err += "nelto calc: " + printable(settings.file) + ": " + *settings.fault + " (" +
                   std::to_string(settings.count) +
                   " values read; the others are 0 where not given)\n";
    }
    CoilInputs inputs = fromArray(settings.values);
    for (const InputName& input : kInputs) {
        const std::optional<float>& typed = request.typed[static_cast<std::size_t>(input.value)];
        if (typed) inputOf(inputs, input.value) = *typed;
    }
    std::optional<Notch> secondNotch;
    if (request.f2) secondNotch = Notch{*request.f2, *request.c2};

    const Evaluation e = evaluate(inputs, secondNotch, environment.interrupted);
    if (e.iteration == IterationEnd::Interrupted || environment.interrupted()) {
        return {kCalcInterrupted, "", run.err + "nelto calc: interrupted\n"};
    }
    const Report lines = report(e);
    run.out = request.json ? jsonReport(e, settings, lines) : textReport(e, lines);
    const std::vector<ReportLine> results = lines.results();
    const bool faulted = std::any_of(results.begin(), results.end(),
                                     [](const ReportLine& line) { return !line.value; });
    run.status = faulted ? kCalcFaulted : kCalcDone;
    return run;
}

namespace {

volatile std::sig_atomic_t interruptSeen = 0;

void noteInterrupt(int) {
    interruptSeen = 1;
}

}  // namespace

int calcCommandMain(std::span<char* const> arguments) {
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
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
    std::fwrite(run.out.data(), 1, run.out.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "nelto calc: cannot write the results: %s\n", std::strerror(errno));
        return kCalcOutputFailed;
    }
    return run.status;
}

}  // namespace nelto
