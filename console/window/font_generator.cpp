// Build tool: turns PSF console fonts into the source of the built-in font.
//   nelto_font_generator OUTPUT.cpp FONT.psf.gz [MORE.psf.gz ...]
// Each code takes its glyph from the first font that has it; the build fails when any of the
// 256 codes is left without one.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/screen/cp437.h"
#include "console/window/font.h"

namespace {

using nelto::PsfFont;

std::string hexByte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string codePoint(char32_t ch) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
    return text;
}

// The index of the font each code comes from.
std::vector<std::size_t> sourceOfEach(const std::vector<PsfFont>& fonts) {
    std::vector<std::size_t> source(256);
    for (int code = 0; code < 256; ++code) {
        for (std::size_t f = 0; f < fonts.size(); ++f) {
            if (nelto::findGlyph(fonts[f], static_cast<std::uint8_t>(code))) {
                source[static_cast<std::size_t>(code)] = f;
                break;
            }
        }
    }
    return source;
}

std::string generate(const std::vector<PsfFont>& fonts, const std::vector<std::string>& names) {
    const nelto::Font font = nelto::combineFonts(fonts, nelto::Font{});
    const std::vector<std::size_t> source = sourceOfEach(fonts);
    std::ostringstream out;
    out << "// Generated at build time by nelto_font_generator; do not edit.\n// Sources:";
    for (const auto& name : names) out << ' ' << name;
    out << "\n#include \"console/window/builtin_font.h\"\n\nnamespace nelto {\nnamespace {\n\n"
        << "constexpr Font kFont = {{\n";
    for (int code = 0; code < 256; ++code) {
        const auto& glyph = font[static_cast<std::size_t>(code)];
        out << "    {{";
        for (std::size_t row = 0; row < glyph.size(); ++row) {
            out << (row ? ", " : "") << hexByte(glyph[row]);
        }
        out << "}},  // " << code << ' '
            << codePoint(nelto::cp437ToUnicode(static_cast<std::uint8_t>(code))) << ' '
            << names[source[static_cast<std::size_t>(code)]] << '\n';
    }
    out << "}};\n\n}  // namespace\n\nconst Font& builtInFont() { return kFont; }\n\n"
        << "}  // namespace nelto\n";
    return out.str();
}

std::string baseName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp FONT.psf[.gz] ...\n", argv[0]);
        return 2;
    }
    std::vector<PsfFont> fonts;
    std::vector<std::string> names;
    try {
        for (int i = 2; i < argc; ++i) {
            const auto bytes = nelto::readFontFile(argv[i]);
            try {
                fonts.push_back(nelto::parsePsf(bytes));
            } catch (const nelto::FontError& error) {
                throw nelto::FontError(std::string(argv[i]) + ": " + error.what());
            }
            names.push_back(baseName(argv[i]));
        }
    } catch (const nelto::FontError& error) {
        std::fprintf(stderr, "nelto_font_generator: %s\n", error.what());
        return 1;
    }
    const std::vector<int> missing = nelto::missingCodes(fonts);
    if (!missing.empty()) {
        std::fprintf(stderr, "nelto_font_generator: no glyph for %zu codes:", missing.size());
        for (int code : missing) std::fprintf(stderr, " %d", code);
        std::fprintf(stderr, "\n");
        return 1;
    }
    std::ofstream out(argv[1]);
    out << generate(fonts, names);
    if (!out.flush()) {
        std::fprintf(stderr, "nelto_font_generator: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
