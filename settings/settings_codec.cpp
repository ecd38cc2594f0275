#include "settings/settings_codec.h"

#include <span>

#include "console/entry/number_scanner.h"
#include "console/format/number_text.h"

namespace nelto {
namespace {

constexpr char kBlank = ' ';
constexpr char kComma = ',';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kDropped = '\0';
// A byte 26 (Ctrl-Z) ends the file wherever it stands; nothing after it is read.
constexpr char kEndOfFileMark = '\x1a';

// One field's value, or the fault that reading it raised.
struct Field {
    float value = 0;
    const char* fault = nullptr;
};

// Reads the fields of the file one after the other, byte by byte.
class FieldReader {
  public:
    explicit FieldReader(std::string_view bytes)
        : bytes_(bytes.substr(0, bytes.find(kEndOfFileMark))) {}

    // One field: the bytes up to its end, the separator after it, and the number they hold.
    Field readNumberField() {
        skipBlanks();
        if (atEnd()) return {0, kInputPastEndOfFile};
        const std::string text = collect();
        consumeSeparator();
        return valueOf(text);
    }

  private:
    bool atEnd() const { return pos_ >= bytes_.size(); }
    bool at(char c) const { return !atEnd() && bytes_[pos_] == c; }

    void skipBlanks() {
        while (at(kBlank)) ++pos_;
    }

    // The bytes up to the field's end (a comma, a blank, a CR or the end of the file), without
    // the ending byte; line feeds and tabs stay in the field, NUL bytes are dropped.
    std::string collect() {
        std::string text;
        for (; !atEnd(); ++pos_) {
            const char c = bytes_[pos_];
            if (c == kComma || c == kBlank || c == kCarriageReturn) break;
            if (c != kDropped) text += c;
        }
        return text;
    }

    // After a comma nothing more is taken. After a blank or the end of the file, further blanks
    // and then one comma or one CR LF go with the field, so that "1 , 2" reads as two fields.
    // After a CR, a line feed directly after it goes too.
    void consumeSeparator() {
        if (at(kComma)) {
            ++pos_;
            return;
        }
        if (at(kCarriageReturn)) {
            consumeLineEnd();
            return;
        }
        skipBlanks();
        if (at(kComma)) {
            ++pos_;
        } else if (at(kCarriageReturn)) {
            consumeLineEnd();
        }
    }

    void consumeLineEnd() {
        ++pos_;
        if (at(kLineFeed)) ++pos_;
    }

    // Whatever follows the number inside the field is ignored; no number at all gives 0.
    static Field valueOf(const std::string& text) {
        const ScanResult scan = scanNumber(text, 0);
        switch (scan.status) {
            case ScanStatus::Ok:
                return {scan.value, nullptr};
            case ScanStatus::Overflow:
                return {0, kSettingsOverflow};
            case ScanStatus::TypeMismatch:
                return {0, kSettingsTypeMismatch};
        }
        return {0, kSettingsTypeMismatch};
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

DecodedSettings decodeSettings(std::string_view bytes) {
    DecodedSettings decoded;
    FieldReader reader(bytes);
    for (float& value : decoded.values) {
        const Field field = reader.readNumberField();
        if (field.fault != nullptr) {
            decoded.fault = field.fault;
            break;
        }
        value = field.value;
        ++decoded.count;
    }
    return decoded;
}

std::string encodeSettings(const std::array<float, kSettingsValueCount>& values) {
    return numberLine(std::span<const float>(values));
}

}  // namespace nelto
