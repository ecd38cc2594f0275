#pragma once
// A small writer of JSON text: objects and arrays member by member, each container on lines of
// its own (two blanks of indentation a level) or on one line, strings escaped, numbers written as
// the shortest decimal that reads back as the same value.

#include <string>
#include <string_view>
#include <vector>

namespace nelto {

class JsonWriter {
  public:
    // Opens an object ('{') or an array ('['): one member a line, or all on one line.
    JsonWriter& open(char bracket, bool oneLine = false);
    JsonWriter& close();
    // Names the member whose value comes next.
    JsonWriter& key(std::string_view name);
    JsonWriter& string(std::string_view text);
    // The shortest decimal that reads back as the same float; null when not finite.
    JsonWriter& number(float value);
    // A value as it stands: true, false, null or a whole number.
    JsonWriter& literal(std::string_view text);

    // The text written so far, ended by a line break.
    std::string text() const { return out_ + "\n"; }

  private:
    struct Container {
        char closing;
        bool oneLine;
        int members = 0;
    };
    // The separator and the line break before a member or an element.
    void next();

    std::string out_;
    std::vector<Container> open_;
    bool afterKey_ = false;
};

// A JSON string: quoted, with quotes, backslashes and control characters (C1 ones included)
// escaped so that no terminal acts on them; valid UTF-8 passes, every byte that is not part of
// it becomes U+FFFD.
std::string jsonString(std::string_view text);

}  // namespace nelto
