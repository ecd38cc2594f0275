#pragma once
// The 8x16 glyphs of the 256 code page 437 codes, and reading them from PSF font files.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace nelto {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One glyph: a byte per pixel row, top row first; the high bit is the leftmost pixel.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

// The glyph of every code page 437 code, by code.
using Font = std::array<Glyph, 256>;

// A font file that cannot be used. The message is one line and names the file.
class FontError : public std::runtime_error {
  public:
    explicit FontError(const std::string& message) : std::runtime_error(message) {}
};

// The glyphs of a PSF font (version 1 or 2) as stored, with the characters each one shows.
struct PsfFont {
    int width = 0;
    int height = 0;
    std::vector<Glyph> glyphs;  // only 8x16 fonts are kept, so every glyph fits a Glyph
    // The characters of each glyph, from the font's Unicode table; empty without a table.
    std::vector<std::vector<char32_t>> characters;
    bool hasUnicodeTable() const { return !characters.empty(); }
};

// Reads a PSF font from its bytes. Throws FontError with the reason (without a file name) when
// the bytes are not a PSF font, are cut short, or the glyphs are not 8x16.
PsfFont parsePsf(std::span<const std::uint8_t> bytes);

// The glyph a font gives a code, if any: through its Unicode table when it has one (the
// character of the code, or a common alternative), else by position.
const Glyph* findGlyph(const PsfFont& font, std::uint8_t code);

// The codes for which none of the fonts has a glyph.
std::vector<int> missingCodes(std::span<const PsfFont> fonts);

// A font of all 256 codes: each from the first of the fonts that has it, else from fill.
Font combineFonts(std::span<const PsfFont> fonts, const Font& fill);

// The contents of a font file, gzip-compressed or plain. Throws FontError naming the file.
std::vector<std::uint8_t> readFontFile(const std::filesystem::path& file);

// Loads an 8x16 PSF font file (".psf" or ".psf.gz"); codes it lacks keep the glyphs of fill.
// Throws FontError with a one-line message that names the file.
Font loadFontFile(const std::filesystem::path& file, const Font& fill);

}  // namespace nelto
