#include "app/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "console/screen/utf8.h"

namespace nelto {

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
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(*c));
            out += escape;
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out + "\"";
}

void JsonWriter::next() {
    if (std::exchange(afterKey_, false) || open_.empty()) return;
    Container& container = open_.back();
    if (container.members++ > 0) out_ += container.oneLine ? ", " : ",";
    if (!container.oneLine) out_ += "\n" + std::string(2 * open_.size(), ' ');
}

JsonWriter& JsonWriter::open(char bracket, bool oneLine) {
    next();
    out_ += bracket;
    open_.push_back({bracket == '{' ? '}' : ']', oneLine});
    return *this;
}

JsonWriter& JsonWriter::close() {
    const Container container = open_.back();
    open_.pop_back();
    if (!container.oneLine && container.members > 0) {
        out_ += "\n" + std::string(2 * open_.size(), ' ');
    }
    out_ += container.closing;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    next();
    out_ += jsonString(name) + ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::literal(std::string_view text) {
    next();
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    return literal(jsonString(text));
}
JsonWriter& JsonWriter::number(float value) {
    if (!std::isfinite(value)) return literal("null");
    char buffer[32];
    return literal(std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr));
}

}  // namespace nelto
