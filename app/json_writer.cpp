#include "app/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "console/screen/utf8.h"

namespace nelto {
namespace {

template <typename Number>
std::string shortest(Number value) {
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

}  // namespace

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

void JsonWriter::startItem() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (open_.empty()) return;
    Container& container = open_.back();
    if (container.members > 0) out_ += ',';
    if (container.layout == Layout::Lines) {
        out_ += '\n';
        out_.append(2 * open_.size(), ' ');
    } else if (container.members > 0) {
        out_ += ' ';
    }
    ++container.members;
}

JsonWriter& JsonWriter::begin(char bracket, Layout layout) {
    startItem();
    out_ += bracket;
    open_.push_back({layout});
    return *this;
}

JsonWriter& JsonWriter::end(char bracket) {
    const Container container = open_.back();
    open_.pop_back();
    if (container.layout == Layout::Lines && container.members > 0) {
        out_ += '\n';
        out_.append(2 * open_.size(), ' ');
    }
    out_ += bracket;
    return *this;
}

JsonWriter& JsonWriter::beginObject(Layout layout) {
    return begin('{', layout);
}
JsonWriter& JsonWriter::endObject() {
    return end('}');
}
JsonWriter& JsonWriter::beginArray(Layout layout) {
    return begin('[', layout);
}
JsonWriter& JsonWriter::endArray() {
    return end(']');
}

JsonWriter& JsonWriter::key(std::string_view name) {
    startItem();
    out_ += jsonString(name) + ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::raw(std::string_view text) {
    startItem();
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    return raw(jsonString(text));
}
JsonWriter& JsonWriter::number(float value) {
    return raw(shortest(value));
}
JsonWriter& JsonWriter::number(double value) {
    return raw(shortest(value));
}
JsonWriter& JsonWriter::integer(std::int64_t value) {
    return raw(std::to_string(value));
}
JsonWriter& JsonWriter::boolean(bool value) {
    return raw(value ? "true" : "false");
}
JsonWriter& JsonWriter::null() {
    return raw("null");
}

}  // namespace nelto
