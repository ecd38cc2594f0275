#include "app/program.h"

#include <array>
#include <string_view>
#include <utility>

#include "app/bench_page.h"
#include "app/calculation_screens.h"
#include "app/screen_map.h"
#include "console/entry/number_entry.h"
#include "console/screen/fault.h"
#include "help/information_pages.h"
#include "help/screen_saver.h"
#include "settings/settings_file.h"
#include "settings/tolerance_file.h"

namespace nelto {
namespace {

using namespace screen_map;

// Where a value is typed in and what follows.
struct ValueEntry {
    std::string_view prompt;
    ScreenPlace place;
    Stage next;
};

// A measured value leads to the measurement calculation, while a value of the other section reruns
// only the modification, which uses the measurement results already held.
constexpr ValueEntry measuredEntry(std::string_view prompt) {
    return {prompt, kMeasurementPrompt, Stage::MeasurementCalculation};
}
constexpr ValueEntry modificationEntry(std::string_view prompt) {
    return {prompt, kModificationPrompt, Stage::ModificationCalculation};
}

// The entry of each value, in the order of InputValue.
constexpr std::array<ValueEntry, 9> kEntries{{
    measuredEntry("   f / MHz : "),       // f
    measuredEntry("   C / pF : "),        // C
    measuredEntry("   Qc  : "),           // Qc
    measuredEntry("   A / dB : "),        // A
    modificationEntry("   f / MHz : "),   // new f
    modificationEntry("   C / pF  : "),   // new C
    modificationEntry("   old N  : "),    // old N
    modificationEntry("   Di / mm  : "),  // Di
    modificationEntry("   l / mm  : "),   // l
}};

}  // namespace

Program::Program(Console& console, std::filesystem::path settingsDir,
                 std::filesystem::path settingsName)
    : console_(console),
      settingsDir_(std::move(settingsDir)),
      settingsName_(std::move(settingsName)) {}

// The inner handler turns a Fault into the Close stage and keeps the loop going; the outer one is
// the only way out.
int Program::run() {
    Stage stage = Stage::Start;
    try {
        for (;;) {
            try {
                stage = perform(stage);
            } catch (const Fault&) {
                stage = Stage::Close;  // values, screen and viewport stay as they are
            }
        }
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

Stage Program::perform(Stage stage) {
    switch (stage) {
        case Stage::Start:
            return load();
        case Stage::Close:
            // The settings file is closed by the call that opened it, also after a fault.
            return Stage::ScreenSetUp;
        case Stage::ScreenSetUp:
            setUpScreen();
            return Stage::Draw;
        case Stage::Draw:
            mainScreen_.drawFrame(inputs_);
            return Stage::MeasurementCalculation;
        case Stage::MeasurementMarker:
            mainScreen_.drawMeasurementMarker();
            return Stage::MeasurementKeys;
        case Stage::MeasurementKeys:
            return sectionKeys({measurementCommand, Stage::MeasurementKeys,
                                Stage::ModificationMarker, std::nullopt});
        case Stage::MeasurementCalculation:
            return measurementCalculation();
        case Stage::ModificationMarker:
            mainScreen_.drawModificationMarker();
            return Stage::ModificationKeys;
        case Stage::ModificationKeys:
            return sectionKeys({modificationCommand, Stage::ModificationKeys,
                                Stage::MeasurementMarker, Origin::Modification});
        case Stage::ModificationCalculation:
            return modificationCalculation();
        case Stage::IterationPass:
            return iterationPass();
        case Stage::CylinderResults:
            return cylinderResults();
        case Stage::Exit:
            storeAndEnd();
    }
    return Stage::Close;
}

Stage Program::load() {
    tolerances_ = storedTolerances_ = loadTolerances(settingsDir_).tolerances;
    std::array<float, 10> values = toArray(inputs_);
    try {
        loadSettings(values, settingsDir_, settingsName_);
    } catch (const Fault&) {
        inputs_ = fromArray(values);  // the values read before the fault are kept
        throw;
    }
    inputs_ = fromArray(values);
    return Stage::Close;
}

void Program::setUpScreen() {
    console_.setUpScreen();
    console_.clearScreen(ClearKind::LastRow);
    console_.clearScreen(ClearKind::AllRows);
    for (const PaletteChange& change : kPaletteChanges) {
        console_.setPaletteEntry(change.index, packColour(change.colour));
    }
    shownNotices_.clear();
    modificationShown_ = false;  // the rebuilt screen shows no modification results
}

Stage Program::sectionKeys(const Section& section) {
    const KeyPress key = console_.pollKey();
    if (key.empty()) {
        console_.waitForInput();
        return section.keys;
    }
    const KeyCommand command = section.command(key);
    // The key that stopped the iteration acts after it; the notice of why the iteration has no
    // result stays for the key after it, unless this one opens an entry, which must not bring
    // the notice back when the screen is put back after it. The bench page is a look aside: the
    // main screen comes back from it with its notices.
    const bool stoppedIteration = std::exchange(keyStoppedIteration_, false);
    if (command.action != KeyAction::Bench &&
        (!stoppedIteration || command.action == KeyAction::EnterValue)) {
        dismissNotices();
    }
    switch (command.action) {
        case KeyAction::Exit:
            return Stage::Exit;
        case KeyAction::Information:
            return informationPages();
        case KeyAction::Bench:
            return benchPage(section.keys);
        case KeyAction::SwitchSection:
            return section.otherMarker;
        case KeyAction::Calculate:
            if (section.origin) origin_ = *section.origin;
            return Stage::ModificationCalculation;
        case KeyAction::EnterValue:
            if (section.origin) origin_ = *section.origin;
            return enterValue(command.value);
        case KeyAction::ScreenSaver:
            return screenSaver();
        case KeyAction::None:
            break;
    }
    return section.keys;
}

// Shows the prompt, reads the number into the input and returns the calculation that depends on
// it. If readNumber throws, the assignment does not happen and the old value stands.
Stage Program::enterValue(InputValue value) {
    const ValueEntry& entry = kEntries[static_cast<std::size_t>(value)];
    // Once the value is taken, the entry leaves no trace: its prompt, echo, messages and any
    // rows it scrolled give way to what the screen showed before it.
    const TextScreen before = console_.screen();
    console_.setColour(kPromptColour);
    console_.moveCursor(entry.place.row, entry.place.column);
    inputOf(inputs_, value) = readNumber(console_, entry.prompt);
    // Must come before the value line is drawn, as restoring the rows afterwards would bring back
    // the old value.
    console_.screen().restoreRows(before);
    console_.setColour(kTextColour);
    mainScreen_.drawValueLine(inputs_, value);
    return entry.next;
}

// Returns to Close rather than to the key loop, because the pages have replaced the main screen.
// The redraw passes through the measurement calculation, so the results are computed again as
// well.
Stage Program::informationPages() {
    showInformationPages(console_, kTextColour);
    console_.clearScreen(ClearKind::AllRows);
    return Stage::Close;
}

Stage Program::benchPage(Stage keys) {
    const TextScreen mainScreen = console_.screen();
    showBenchPage(console_, inputs_, modificationShown_, tolerances_);
    console_.screen() = mainScreen;
    return keys;
}

Stage Program::screenSaver() {
    runScreenSaver(console_);
    return Stage::Close;
}

Stage Program::measurementCalculation() {
    const bool computed = runMeasurementCalculation(mainScreen_, inputs_, measurement_);
    showStoreNotice();
    // The right half never shows results of a measured L that is no longer on the screen.
    if (modificationShown_ && (counter_.value() > 0 || !computed)) {
        origin_ = Origin::Measurement;
        return Stage::ModificationCalculation;
    }
    if (!computed || counter_.value() > 0) return Stage::MeasurementMarker;
    origin_ = Origin::StartUp;
    return Stage::ModificationCalculation;
}

Stage Program::back(Stage atStartUp) const {
    switch (origin_) {
        case Origin::StartUp:
            return atStartUp;
        case Origin::Measurement:
            return Stage::MeasurementMarker;
        case Origin::Modification:
            break;
    }
    return Stage::ModificationMarker;
}

Stage Program::modificationCalculation() {
    switch (runModificationCalculation(mainScreen_, inputs_, measurement_, modification_)) {
        case ModificationOutcome::Skipped:
            modificationShown_ = false;
            counter_.countPass();
            return back(Stage::MeasurementMarker);
        case ModificationOutcome::Ready:
            modificationShown_ = true;
            return Stage::IterationPass;
        case ModificationOutcome::Faulted:
            break;
    }
    modificationShown_ = true;
    return back(Stage::MeasurementMarker);
}

Stage Program::iterationPass() {
    switch (runIterationPass(mainScreen_, modification_)) {
        case PassOutcome::KeyWaiting:
            keyStoppedIteration_ = true;
            [[fallthrough]];
        case PassOutcome::KeyPressed:
            showNotice(kStoppedNotice);
            return back(Stage::ModificationMarker);
        case PassOutcome::Diverged:
            showNotice(kNoSolutionNotice);
            return back(Stage::MeasurementMarker);
        case PassOutcome::Continue:
            return Stage::IterationPass;
        case PassOutcome::Converged:
            return Stage::CylinderResults;
        case PassOutcome::Faulted:
            break;
    }
    showNotice(kNoSolutionNotice);
    return back(Stage::MeasurementMarker);
}

Stage Program::cylinderResults() {
    const bool shown = showCylinderResults(mainScreen_, modification_);
    if (!shown) return back(Stage::MeasurementMarker);
    if (counter_.value() > 0) return back(Stage::ModificationMarker);
    counter_.countPass();
    return back(Stage::MeasurementMarker);
}

void Program::storeAndEnd() {
    try {
        storeSettings(toArray(inputs_), settingsDir_, settingsName_);
    } catch (const Fault& fault) {
        storeNotice_ = notStoredNotice(fault.what());
        throw;
    }
    // The tolerance file is written only for tolerances set on the bench page, so that a run
    // that never opened it leaves no new file behind.
    if (tolerances_ != storedTolerances_) {
        try {
            storeTolerances(tolerances_, settingsDir_);
        } catch (const Fault& fault) {
            storeNotice_ = "Tolerances not stored: " + std::string(fault.what());
            throw;
        }
    }
    console_.endProgram();
}

void Program::showStoreNotice() {
    if (storeNotice_.empty()) return;
    const std::string text = std::exchange(storeNotice_, {}).substr(0, kStoreNoticeWidth);
    showNotice({kStoreNoticePlace, text});
}

void Program::showNotice(const Label& notice) {
    console_.setColour(kTextColour);
    mainScreen_.write(notice);
    shownNotices_.push_back({notice.place, static_cast<int>(notice.text.size())});
}

void Program::dismissNotices() {
    for (const Blanking& notice : shownNotices_) mainScreen_.blank(notice);
    shownNotices_.clear();
}

}  // namespace nelto
