#pragma once
// A small writer of JSON text: objects and arrays member by member, each container on lines of
// its own (two blanks of indentation a level) or on one line, strings escaped, numbers written as
// the shortest decimal that reads back as the same value.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nelto {

class JsonWriter {
  public:
    // How a container is laid out: one member a line, or all on the line it opens on.
    enum class Layout { Lines, Inline };

    JsonWriter& beginObject(Layout layout = Layout::Lines);
    JsonWriter& endObject();
    JsonWriter& beginArray(Layout layout = Layout::Lines);
    JsonWriter& endArray();
    // Names the member whose value comes next.
    JsonWriter& key(std::string_view name);

    JsonWriter& string(std::string_view text);
    // A float or a double as the shortest decimal that reads back as it; null when not finite.
    JsonWriter& number(float value);
    JsonWriter& number(double value);
    JsonWriter& integer(std::int64_t value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();

    // The text written so far, ended by a line break.
    std::string text() const { return out_ + "\n"; }

  private:
    struct Container {
        Layout layout;
        int members = 0;
    };
    // The separator and the line before a member or an element.
    void startItem();
    JsonWriter& begin(char bracket, Layout layout);
    JsonWriter& end(char bracket);
    JsonWriter& raw(std::string_view text);

    std::string out_;
    std::vector<Container> open_;
    bool afterKey_ = false;
};

// A JSON string: quoted, with quotes, backslashes and control characters (C1 ones included)
// escaped so that no terminal acts on them; valid UTF-8 passes, every byte that is not part of
// it becomes U+FFFD.
std::string jsonString(std::string_view text);

}  // namespace nelto
