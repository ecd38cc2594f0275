#pragma once
// The calculation stages as the main screen shows them: each blanks what it replaces, runs the
// pure formulas, keeps the inputs with their placeholders and writes the result lines. A result
// that could not be computed shows as a marked field; the others show their values.

#include "app/main_screen.h"
#include "calc/measurement.h"
#include "calc/modification.h"

namespace nelto {

// Measurement: blanks the prompt row and row 21, puts the placeholders into inputs, redraws the
// Qc line and writes the five result lines. False when a result could not be computed.
bool runMeasurementCalculation(MainScreen& screen, CoilInputs& inputs, MeasurementResults& results);

// Modification: unless a placeholder in C, f, new C or new f skips it (and then its results,
// which belong to other values, go from the screen, and the inputs stay as they are), blanks
// rows 14 and 22, puts the placeholders into inputs,
// redraws old N and Di and writes L new, the toroid line and k; when one of them could not be
// computed, the cylinder lines show marked too, as no iteration follows. Ready: the iteration
// starts, and its " Iterating .." notice stands until it ends, whichever way it ends.
ModificationOutcome runModificationCalculation(MainScreen& screen, CoilInputs& inputs,
                                               const MeasurementResults& measurement,
                                               ModificationResults& results);

// What one pass of the cylinder iteration ended with.
enum class PassOutcome {
    KeyPressed,  // Space, Enter or Esc stopped the iteration; it was taken and is not a command
    KeyWaiting,  // another key stopped the iteration; it waits to act as the command it is
    Diverged,    // the coil length went negative: no results
    Continue,    // not there yet: pass again
    Converged,   // the cylinder results follow
    Faulted,     // a value left the float range: the cylinder results show marked
};

// One pass: polls the keyboard once and, when no key was waiting, takes one step of the
// iteration kept in results. Every outcome but Continue blanks the notice; a key or a divergence
// takes the cylinder results of an earlier run away, as they are not this run's.
PassOutcome runIterationPass(MainScreen& screen, ModificationResults& results);

// Blanks the notice and writes the converged cylinder coil's new N, its increment and length.
// False when one of them could not be computed (it then shows marked).
bool showCylinderResults(MainScreen& screen, ModificationResults& results);

}  // namespace nelto
