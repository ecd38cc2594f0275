#include "console/terminal/size_notice.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "console/screen/text_screen.h"
#include "console/terminal/escape_sequences.h"

namespace nelto {
namespace {

// Splits a text into lines of at most width characters, at blanks where it can.
std::vector<std::string> wrapWords(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        start = end + 1;
        const std::size_t w = static_cast<std::size_t>(width);
        if (word.size() > w) word.resize(w);
        if (!line.empty() && line.size() + 1 + word.size() > w) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line.push_back(' ');
        line += word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

std::string sizeNotice(int columns, int rows) {
    std::string out(escape::kColoursReset);
    out += escape::kEraseScreen;
    const std::string text = "Nelto needs a terminal of at least " + std::to_string(kColumns) +
                             "x" + std::to_string(kRows) + " characters; this one is " +
                             std::to_string(columns) + "x" + std::to_string(rows) + ".";
    // The way out goes on a line of its own, and stays when the size text has to be cut short.
    std::vector<std::string> lines = wrapWords(text, columns);
    const std::vector<std::string> wayOut = wrapWords("Ctrl+C quits.", columns);
    const auto room = static_cast<std::size_t>(std::max(rows - static_cast<int>(wayOut.size()), 0));
    if (lines.size() > room) lines.resize(room);
    lines.insert(lines.end(), wayOut.begin(), wayOut.end());
    const int count = std::min(static_cast<int>(lines.size()), rows);
    const int top = (rows - count) / 2;
    for (int i = 0; i < count; ++i) {
        const auto& line = lines[static_cast<std::size_t>(i)];
        const int left = (columns - static_cast<int>(line.size())) / 2;
        out += escape::cursorPosition(top + i + 1, left + 1);
        out += line;
    }
    return out;
}

}  // namespace nelto
