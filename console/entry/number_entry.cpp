/*
 * Repeats prompt, edited line and scan through one LineReader until a scan succeeds and has
 * consumed the whole line; a break does not come back here, since the reader ends the program.
 */
#include "console/entry/number_entry.h"

#include <string>

#include "console/entry/line_reader.h"
#include "console/entry/number_scanner.h"

namespace nelto {

float readNumber(Console& console, std::string_view prompt) {
    LineReader reader(console);
    for (;;) {
        console.writeText(std::string(prompt) + "? ");
        const std::string line = reader.readLine();
        console.lineBreak();
        const ScanResult scan = scanNumber(line, 0);
        // An Ok scan can leave text over: "12x" scans as 12 with next 2, short of size 3.
        if (scan.status == ScanStatus::Ok && scan.next == line.size()) return scan.value;
        console.lineBreak();
        if (scan.status != ScanStatus::Ok) {
            console.writeText(scan.status == ScanStatus::Overflow ? kOverflowMessage
                                                                  : kTypeMismatchMessage);
            console.lineBreak();
        }
        console.writeText(kRedoFromStart);
        console.lineBreak();
    }
}

}  // namespace nelto
