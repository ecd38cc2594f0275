#include "console/entry/number_entry.h"

#include <string>

#include "console/entry/line_reader.h"
#include "console/entry/number_scanner.h"

namespace nelto {

namespace {

// A row of its own for a message or a prompt asked again: nothing of what stood on the row before
// shows beside it.
void writeOwnRow(Console& console, std::string_view text) {
    console.writeText(text);
    console.eraseToRowEnd();
}

}  // namespace

float readNumber(Console& console, std::string_view prompt) {
    LineReader reader(console);
    for (bool again = false;; again = true) {
        const std::string asked = std::string(prompt) + "? ";
        again ? writeOwnRow(console, asked) : console.writeText(asked);
        const std::string line = reader.readLine(again);
        console.lineBreak();
        const ScanResult scan = scanNumber(line, 0);
        if (scan.status == ScanStatus::Ok && scan.next == line.size()) return scan.value;
        console.lineBreak();
        if (scan.status != ScanStatus::Ok) {
            writeOwnRow(console, scan.status == ScanStatus::Overflow ? kOverflowMessage
                                                                     : kTypeMismatchMessage);
            console.lineBreak();
        }
        writeOwnRow(console, kRedoFromStart);
        console.lineBreak();
    }
}

}  // namespace nelto
