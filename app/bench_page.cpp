#include "app/bench_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include "app/screen_map.h"
#include "console/entry/number_entry.h"
#include "console/format/field_template.h"

namespace nelto {
namespace {

using namespace screen_map;

// The passes a corner's iteration may take on the page, so that a target the iteration never
// reaches costs a moment, not minutes (a coil of the worked examples takes a few hundred).
constexpr std::int64_t kBenchPassLimit = 200'000;

constexpr int kLeftColumn = 3;
constexpr int kRightColumn = 43;
constexpr int kPromptRow = 28;

// A reading on the page: the key that sets its tolerance, its name as the main screen writes
// it, its line, and its prompt.
struct ReadingLine {
    Reading reading;
    char key;
    std::string_view name;
    std::string_view fieldTemplate;  // the value, then the tolerance
    std::string_view prompt;
};

// In the order of Reading; the measurement's four on the left, the modification's on the right.
constexpr std::array<ReadingLine, kReadingCount> kReadingLines{{
    {Reading::F, 'f', "f", "(f) f      ####.## MHz  \xF1###.## %", "   tolerance of f / % : "},
    {Reading::C, 'c', "C", "(c) C      #####.# pF   \xF1###.## %", "   tolerance of C / % : "},
    {Reading::A, 'a', "A", "(a) A      #####.# dB   \xF1##.### dB", "   tolerance of A / dB : "},
    {Reading::Qc, 'q', "Qc", "(q) Qc     #####.#      \xF1###.## %", "   tolerance of Qc / % : "},
    {Reading::NewF, 'F', "new f", "(F) new f  ####.## MHz  \xF1###.## %",
     "   tolerance of new f / % : "},
    {Reading::NewC, 'C', "new C", "(C) new C  #####.# pF   \xF1###.## %",
     "   tolerance of new C / % : "},
    {Reading::OldN, 'n', "N", "(n) N      #####.#      \xF1##.###", "   tolerance of N : "},
    {Reading::Di, 'i', "Di", "(i) Di     #####.# mm   \xF1##.### mm", "   tolerance of Di / mm : "},
    {Reading::L, 'l', "l", "(l) l      #####.# mm   \xF1##.### mm", "   tolerance of l / mm : "},
}};

// A result's line: its name, and its value and band in the field of the main screen.
struct ResultLine {
    Result result;
    std::string_view fieldTemplate;  // name, value, then the band's two ends
};

constexpr std::array<ResultLine, kResultCount> kResultLines{{
    {Result::L, "L / nH      #####.#   #####.# .. #####.#"},
    {Result::Q, "Q           #####.#   #####.# .. #####.#"},
    {Result::X, "X / ohm     #####.#   #####.# .. #####.#"},
    {Result::Rs, "Rs / ohm    ####.##   ####.## .. ####.##"},
    {Result::Rp, "Rp / kohm   ####.##   ####.## .. ####.##"},
    {Result::LNew, "L new / nH  #####.#   #####.# .. #####.#"},
    {Result::ToroidN, "toroid N    #####.#   #####.# .. #####.#"},
    {Result::K, "k            ##.###    ##.### ..  ##.###"},
    {Result::CylinderN, "cyl. N      #####.#   #####.# .. #####.#"},
    {Result::NewL, "new l / mm  #####.#   #####.# .. #####.#"},
}};

// Where a result's name ends and its value begins in its line.
constexpr std::size_t kResultNameWidth = 12;

std::string line(std::string_view fieldTemplate, std::initializer_list<FieldValue> values) {
    return templateText(fieldTemplate, std::span(values.begin(), values.size()));
}

// The text cut to the columns left in the row from column on.
std::string fitted(std::string text, int column) {
    text.resize(std::min(text.size(), static_cast<std::size_t>(kColumns - column + 1)));
    return text;
}

void add(std::vector<PageText>& out, int row, int column, int colour, std::string text) {
    out.push_back({row, column, colour, fitted(std::move(text), column)});
}

// The title band of row 1, the rule of row 29 and the key bar of row 30.
void frame(std::vector<PageText>& out, std::string_view title, std::string_view keys) {
    add(out, 1, 1, kRuleColour, std::string(kColumns, kBandCharacter[0]));
    add(out, 1, static_cast<int>(kColumns - title.size()) / 2 + 1, kFrameColour,
        std::string(title));
    add(out, kRuleRow, 1, kRuleColour, std::string(kColumns, kRuleCharacter[0]));
    add(out, kRows, 1, kFrameColour, std::string(keys));
}

void readings(std::vector<PageText>& out, const BenchFigures& figures) {
    const CoilInputs& used = figures.bands.coil.used;
    add(out, 3, kLeftColumn, kFrameColour, "Measured        value    tolerance");
    add(out, 3, kRightColumn, kFrameColour, "To modify       value    tolerance");
    int left = 4, right = 4;
    for (const ReadingLine& reading : kReadingLines) {
        const bool measured = holds(band_detail::kMeasurement, reading.reading);
        int& row = measured ? left : right;
        add(out, row++, measured ? kLeftColumn : kRightColumn, kTextColour,
            line(reading.fieldTemplate,
                 {valueOf(used, reading.reading), std::fabs(figures.tolerances[reading.reading])}));
    }
}

// The three readings with the largest shares in a result, as far as they show in two decimals
// of a percent: "C 1.00 %, f 0.02 %".
std::string largestShares(const Bands& bands, Result result) {
    constexpr float kShown = 0.00005f;
    std::vector<std::pair<float, std::string_view>> shares;
    for (const ReadingLine& reading : kReadingLines) {
        const Share& share = bands.share(result, reading.reading);
        if (share.has_value() && share.relative >= kShown) {
            shares.emplace_back(share.relative, reading.name);
        }
    }
    std::sort(shares.begin(), shares.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string text;
    for (std::size_t i = 0; i < std::min<std::size_t>(shares.size(), 3); ++i) {
        if (i > 0) text += ", ";
        text +=
            std::string(shares[i].second) + " " + figureText("##.##", shares[i].first * 100) + " %";
    }
    return text;
}

// A result's line: its value and band, or why it has none, and its largest shares.
std::string resultText(const BenchFigures& figures, const ResultLine& result,
                       ResultSet notResults) {
    const Bands& bands = figures.bands;
    const CalcValue value = resultOf(bands.coil, result.result);
    const std::string name(result.fieldTemplate.substr(0, kResultNameWidth));
    if (!value) return name + "      -   " + std::string(faultMessage(value.fault()));
    const Band& band = bands.band(result.result);
    if ((notResults & resultBit(result.result)) != 0) {
        return line(result.fieldTemplate, {value}).substr(0, kResultNameWidth + 7) +
               "   not a result: Rs is not above 0";
    }
    if (!band.has_value()) {
        return line(result.fieldTemplate, {value}).substr(0, kResultNameWidth + 7) +
               "   no band: " + bandFaultMessage(band.fault);
    }
    std::string text = line(result.fieldTemplate, {value, band.low, band.high});
    text += band.crossesZero ? "   crosses 0; " : "   ";
    return text + largestShares(bands, result.result);
}

void results(std::vector<PageText>& out, const BenchFigures& figures) {
    add(out, 10, kLeftColumn, kFrameColour,
        "Result          value      low ..    high   shares of the readings");
    const ResultSet notResults = notResultsOf(figures.doubts);
    int row = 11;
    for (const ResultLine& result : kResultLines) {
        add(out, row++, kLeftColumn, kTextColour, resultText(figures, result, notResults));
    }
}

// Each doubt in lines of at most 76 characters, the lines after its first indented.
std::vector<std::string> doubtLines(const std::vector<Doubt>& doubts, bool turnsOnly) {
    constexpr std::size_t kWidth = 76;
    std::vector<std::string> lines;
    for (const Doubt& doubt : doubts) {
        const bool turns = doubt.code == DoubtCode::FewTurns ||
                           doubt.code == DoubtCode::LargeChange ||
                           doubt.code == DoubtCode::ShortCoil;
        if (turnsOnly && !turns) continue;
        std::string_view rest = doubt.text;
        std::string indent;
        while (!rest.empty()) {
            std::size_t cut = rest.size() <= kWidth - indent.size()
                                  ? rest.size()
                                  : rest.rfind(' ', kWidth - indent.size());
            // A unit stays with its number.
            while (cut != std::string_view::npos && cut > 0 && cut + 1 < rest.size() &&
                   rest[cut + 1] == '%') {
                cut = rest.rfind(' ', cut - 1);
            }
            if (cut == std::string_view::npos || cut == 0) cut = kWidth - indent.size();
            lines.push_back(indent + std::string(rest.substr(0, cut)));
            rest.remove_prefix(std::min(rest.size(), cut + 1));
            indent = "  ";
        }
    }
    return lines;
}

// The doubts from row on to row 27; where they do not all fit, the last row says so.
void doubts(std::vector<PageText>& out, int row, const BenchFigures& figures, bool turnsOnly) {
    add(out, row++, kLeftColumn, kFrameColour, "What to doubt");
    const std::vector<std::string> lines = doubtLines(figures.doubts, turnsOnly);
    if (lines.empty()) add(out, row, kLeftColumn, kTextColour, "nothing the formulas can tell");
    const int last = kPromptRow - 1;
    for (std::size_t i = 0; i < lines.size() && row <= last; ++i, ++row) {
        const bool more = row == last && i + 1 < lines.size();
        add(out, row, kLeftColumn, kTextColour,
            more ? "... and more: nelto calc lists every doubt" : lines[i]);
    }
}

void toroidTable(std::vector<PageText>& out, const BenchFigures& figures) {
    const CoilEvaluation& coil = figures.bands.coil;
    if (figures.toroid.rows.empty()) {
        add(out, 3, kLeftColumn, kFrameColour, "Toroid: no turns to wind");
        add(out, 4, kLeftColumn, kTextColour,
            "  (" + std::string(faultMessage(figures.toroid.fault)) +
                "; the right half shows no turns)");
        return;
    }
    add(out, 3, kLeftColumn, kFrameColour,
        "Toroid: N = " + figureText("####.##", coil.results.toroidN) +
            " turns give L new = " + figureText("#######.#", coil.results.lNew) + " nH");
    add(out, 4, kLeftColumn, kFrameColour, "    turns      L / nH     f / MHz       error");
    int row = 5;
    for (const TrimRow& r : figures.toroid.rows) {
        add(out, row++, kLeftColumn, kTextColour,
            (r.nearest ? "> " : "  ") +
                line("###.#   #######.#   #####.###   ####.## %",
                     {r.turns, r.inductance, r.frequency,
                      r.error ? FieldValue(*r.error * 100) : FieldValue()}));
    }
}

void cylinderTable(std::vector<PageText>& out, const BenchFigures& figures) {
    const CoilEvaluation& coil = figures.bands.coil;
    const CylinderTrim& trim = figures.cylinder;
    constexpr int kTop = 13;
    if (trim.table.rows.empty()) {
        add(out, kTop, kLeftColumn, kFrameColour, "Cylinder coil: no turns to wind");
        return;
    }
    add(out, kTop, kLeftColumn, kFrameColour,
        "Cylinder coil: N = " + figureText("####.##", coil.results.cylinder.turns) +
            " turns, l = " + figureText("####.#", coil.results.cylinder.length) +
            " mm, at the same length per turn");
    add(out, kTop + 1, kLeftColumn, kFrameColour,
        "    turns     l / mm      L / nH     f / MHz       error");
    int row = kTop + 2;
    for (const TrimRow& r : trim.table.rows) {
        add(out, row++, kLeftColumn, kTextColour,
            (r.nearest ? "> " : "  ") +
                line("###.#   #####.#   #######.#   #####.###   ####.## %",
                     {r.turns, r.length, r.inductance, r.frequency,
                      r.error ? FieldValue(*r.error * 100) : FieldValue()}));
    }
    const bool reaches = trim.lengthAtNearest && *trim.lengthAtNearest >= 0;
    const std::string turns = figureText("###", trim.nearestTurns);
    add(out, row + 1, kLeftColumn, kTextColour,
        reaches ? "At " + turns + " whole turns a length of " +
                      figureText("#####.#", trim.lengthAtNearest) + " mm gives L new."
                : "At " + turns + " whole turns no length gives L new.");
}

constexpr std::string_view kFiguresKeys =
    "  < F2 > : back   < PgDn > : turns to wind   f c a q F C n i l : tolerance";
constexpr std::string_view kTurnsKeys =
    "  < F2 > : back   < PgUp > : figures   f c a q F C n i l : tolerance";

bool leaves(const KeyPress& key) {
    return key == extendedKey(scan::kF2) || key == characterKey(code::kEscape);
}

bool turnsTheView(const KeyPress& key) {
    return key == extendedKey(scan::kPageDown) || key == extendedKey(scan::kPageUp) || key == " ";
}

std::optional<ReadingLine> readingOf(const KeyPress& key) {
    for (const ReadingLine& reading : kReadingLines) {
        if (key.size() == 1 && key[0] == reading.key) return reading;
    }
    return std::nullopt;
}

void draw(Console& console, const std::vector<PageText>& texts) {
    console.setTextViewport(1, kRows);
    console.clearScreen(ClearKind::AllRows);
    for (const PageText& text : texts) {
        console.setColour(text.colour);
        console.moveCursor(text.row, text.column);
        console.writeText(text.text);
    }
    console.setTextViewport(1, kRuleRow - 1);  // a failed entry scrolls no further than row 28
}

// True when a key waits; it stays waiting for the page to act on.
bool keyWaiting(Console& console) {
    KeyEvent event = console.pollKeyEvent();
    if (event.key.empty()) return false;
    console.unreadKey(std::move(event));
    return true;
}

}  // namespace

BenchFigures benchFigures(const CoilInputs& inputs, bool modification, const Tolerances& tolerances,
                          const std::function<bool()>& stop) {
    EvaluationOptions options;
    options.modification = modification;
    options.passLimit = kBenchPassLimit;
    options.stop = stop;
    BenchFigures figures;
    figures.tolerances = tolerances;
    figures.bands = bandsOf(inputs, tolerances, options);
    figures.doubts = doubtsOf(figures.bands);
    figures.toroid = toroidTrim(figures.bands.coil);
    figures.cylinder = cylinderTrim(figures.bands.coil);
    return figures;
}

std::vector<PageText> benchTexts(BenchView view, const BenchFigures& figures) {
    std::vector<PageText> out;
    if (view == BenchView::Figures) {
        frame(out, " Bench: how far the figures hold ", kFiguresKeys);
        readings(out, figures);
        results(out, figures);
        doubts(out, 22, figures, false);
    } else {
        frame(out, " Bench: the turns to wind ", kTurnsKeys);
        toroidTable(out, figures);
        cylinderTable(out, figures);
        doubts(out, 22, figures, true);
    }
    return out;
}

void showBenchPage(Console& console, const CoilInputs& inputs, bool modification,
                   Tolerances& tolerances) {
    const auto stop = [&console] { return keyWaiting(console); };
    BenchFigures figures = benchFigures(inputs, modification, tolerances, stop);
    BenchView view = BenchView::Figures;
    for (;;) {
        draw(console, benchTexts(view, figures));
        const KeyPress key = console.readKey();
        if (leaves(key)) return;
        if (turnsTheView(key)) {
            view = view == BenchView::Figures ? BenchView::Turns : BenchView::Figures;
        } else if (const std::optional<ReadingLine> reading = readingOf(key)) {
            console.setColour(kPromptColour);
            console.moveCursor(kPromptRow, kLeftColumn);
            tolerances[reading->reading] = readNumber(console, reading->prompt);
            figures = benchFigures(inputs, modification, tolerances, stop);
        }
    }
}

}  // namespace nelto
