// Any two 32-bit values (the first 8 bytes) in any template (the rest): number texts read back
// within half a unit of their 7th digit, field texts are never narrower than their field and
// carry exactly its width unless marked too wide, and a template either faults or renders.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/format/field_template.h"
#include "console/format/number_text.h"
#include "console/screen/console.h"
#include "console/screen/fault.h"

namespace {

// A device that shows nothing and has no keys.
class NullDevice : public nelto::Device {
  public:
    void present(const nelto::TextScreen&) override {}
    void readInput(std::chrono::milliseconds, std::vector<nelto::KeyEvent>&) override {}
    void bell() override {}
};

void require(bool condition) {
    if (!condition) std::abort();
}

void checkNumberText(float x) {
    const std::string text = nelto::numberText(x);
    require(!text.empty() && text.size() <= 13);
    const double back = std::strtod(text.c_str(), nullptr);
    const double exact = x;
    require(std::fabs(back - exact) <= 5.0000001e-7 * std::fabs(exact));
}

void checkFieldTexts(std::string_view fieldTemplate, nelto::FieldValue value) {
    for (const nelto::TemplateField& field : nelto::parseTemplate(fieldTemplate)) {
        const std::string text = nelto::fieldText(value, field.shape);
        const std::size_t width = std::size_t(field.shape.width());
        require(text.size() >= width && text.size() <= width + 7);
        require(text[0] == '%' || text.size() == width);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    float values[2];
    std::memcpy(values, data, sizeof values);
    nelto::FieldValue fieldValues[2];
    for (int i = 0; i < 2; ++i) {
        if (!std::isfinite(values[i])) continue;  // such values never reach the formatter
        checkNumberText(values[i]);
        fieldValues[i] = values[i];
    }
    const std::string_view fieldTemplate(reinterpret_cast<const char*>(data + 8), size - 8);
    try {
        checkFieldTexts(fieldTemplate, fieldValues[0]);
        const std::string text = nelto::templateText(fieldTemplate, fieldValues);
        NullDevice device;
        nelto::Console console(device);
        console.setUpScreen();
        console.writeText(text);  // as the main screen writes it
        console.lineBreak();
        require(!text.empty());
    } catch (const nelto::Fault&) {
        // An empty template, one without a field, or a field over 24 characters.
    }
    return 0;
}
