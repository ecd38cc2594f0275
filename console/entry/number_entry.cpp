#include "console/entry/number_entry.h"

#include <optional>
#include <string>

#include "console/entry/line_reader.h"
#include "console/entry/number_scanner.h"

namespace nelto {
namespace {

bool wholeNumber(const ScanResult& scan, std::string_view line) {
    return scan.status == ScanStatus::Ok && scan.next == line.size();
}

}  // namespace

float readNumber(Console& console, std::string_view prompt,
                 const std::function<void(float)>& lookAhead) {
    LineReader reader(console);
    LineReader::LookAhead lookAtLine;
    // The line looked at last and its scan: Enter on the line as it was shown takes it as it is.
    std::optional<std::string> scannedLine;
    ScanResult scanned{};
    if (lookAhead) {
        lookAtLine = [&](std::string_view line) {
            scannedLine = line;
            scanned = scanNumber(line, 0);
            if (wholeNumber(scanned, line)) lookAhead(scanned.value);
        };
    }
    for (;;) {
        console.writeText(std::string(prompt) + "? ");
        const std::string line = reader.readLine(lookAtLine);
        console.lineBreak();
        const ScanResult scan = scannedLine == line ? scanned : scanNumber(line, 0);
        if (wholeNumber(scan, line)) return scan.value;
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
