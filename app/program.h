#pragma once
// The program's whole control flow: numbered stages, each doing its work and naming the next.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/input_value.h"
#include "app/key_commands.h"
#include "app/main_screen.h"
#include "app/pass_counter.h"
#include "calc/coil_inputs.h"
#include "calc/measurement.h"
#include "calc/modification.h"
#include "calc/tolerances.h"
#include "console/screen/console.h"
#include "settings/settings_file.h"

namespace nelto {

// The stages of the program flow, by their numbers.
enum class Stage {
    Start = 0,                      // load the stored values
    Close = 2,                      // where every fault lands: the screen is rebuilt from here
    ScreenSetUp = 10,               // screen and palette
    Draw = 20,                      // frame and value lines
    MeasurementMarker = 50,         // underline the measurement half
    MeasurementKeys = 55,           // the measurement section's key loop
    MeasurementCalculation = 100,   // L, Q, X, Rs, Rp
    ModificationMarker = 200,       // underline the modification half
    ModificationKeys = 205,         // the modification section's key loop
    ModificationCalculation = 300,  // L new, toroid N, k
    IterationPass = 320,            // one pass of the cylinder iteration
    CylinderResults = 350,          // the cylinder coil's new N and length
    Exit = 1000,                    // store the values and end
};

class Program {
  public:
    // The program on a console; the settings file settingsName ("nelto.dat" unless named
    // otherwise) is kept in settingsDir.
    explicit Program(Console& console, std::filesystem::path settingsDir = ".",
                     std::filesystem::path settingsName = kSettingsFileName);

    // Runs the stages from Start until the program ends (F7, or a break while typing a value)
    // and returns the exit status.
    int run();

    // The ten input values as they are now.
    const CoilInputs& inputs() const { return inputs_; }
    // How often the modification calculation was completed or skipped, up to 32767.
    int passCount() const { return counter_.value(); }

  private:
    Stage perform(Stage stage);
    Stage load();
    void setUpScreen();
    // Where a modification calculation was started, which decides the half it returns to.
    enum class Origin {
        StartUp,       // a measurement with the pass counter at 0: the start-up order
        Measurement,   // a measured value changed while the right half showed results
        Modification,  // a value, Enter or Space in the modification half
    };
    // What sets the two sections' key loops apart: the section's key rules, its own stage, the
    // other section's marker, and the origin of a modification it starts (none: it starts none).
    struct Section {
        KeyCommand (*command)(const KeyPress&);
        Stage keys;
        Stage otherMarker;
        std::optional<Origin> origin;
    };
    Stage sectionKeys(const Section& section);
    Stage enterValue(InputValue value);
    Stage informationPages();
    // The bench page; the main screen comes back exactly as it was left, in its section.
    Stage benchPage(Stage keys);
    Stage screenSaver();
    Stage measurementCalculation();
    Stage modificationCalculation();
    Stage iterationPass();
    Stage cylinderResults();
    // The half a modification returns to once it is over: the one it was started from, and at
    // start-up the one the start-up order names.
    Stage back(Stage atStartUp) const;
    [[noreturn]] void storeAndEnd();
    // The notice of a failed store, written once the screen is rebuilt; a notice of why the
    // iteration has no result. Each is taken away by the next key.
    void showStoreNotice();
    void showNotice(const Label& notice);
    void dismissNotices();

    Console& console_;
    MainScreen mainScreen_{console_};
    std::filesystem::path settingsDir_;
    std::filesystem::path settingsName_;
    CoilInputs inputs_{};                 // the ten values, stored at exit
    Tolerances tolerances_;               // of the readings, stored at exit when changed
    Tolerances storedTolerances_;         // as the tolerance file holds them
    MeasurementResults measurement_{};    // L is also the modification's measured L
    ModificationResults modification_{};  // with the iteration in progress
    PassCounter counter_;                 // decides what follows a measurement
    Origin origin_ = Origin::StartUp;     // of the modification under way or last run
    bool modificationShown_ = false;      // the right half shows results of a calculation
    bool keyStoppedIteration_ = false;    // the next key is the one that stopped the iteration
    std::string storeNotice_;             // waiting to be shown
    std::vector<Blanking> shownNotices_;  // on the screen until the next key
};

}  // namespace nelto
