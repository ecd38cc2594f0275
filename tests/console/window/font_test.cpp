// The built-in font and the reading of PSF font files.

#include "console/window/font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <bitset>
#include <map>
#include <numeric>
#include <string>

#include "console/screen/cp437.h"
#include "console/window/builtin_font.h"
#include "tests/console/window/window_test_support.h"

namespace {

using nelto::Font;
using nelto::FontError;
using nelto::Glyph;

// Each byte is one row of eight pixels, so a glyph of 16 rows gives at most 128, the figure the
// shade test takes its fractions of.
int pixelCount(const Glyph& glyph) {
    return std::accumulate(glyph.begin(), glyph.end(), 0, [](int sum, std::uint8_t row) {
        return sum + static_cast<int>(std::bitset<8>(row).count());
    });
}

// Stops at the parsed file, before glyphs are assigned to codes, so that a test can look up a
// character itself and compare the result with a finished Font.
nelto::PsfFont fontFile(const char* path) {
    return nelto::parsePsf(nelto::readFontFile(path));
}

// A glyph whose rows all hold the given byte.
Glyph filled(std::uint8_t row) {
    Glyph glyph;
    glyph.fill(row);
    return glyph;
}

// Writes the lowest byte first, as both PSF versions store numbers: 0xFFFE in two bytes becomes FE
// FF. The size must not exceed 4, since a 32-bit value cannot be shifted by 32 or more.
void append(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A version 1 font of 256 glyphs, glyph i filled with the byte i, with an optional table.
std::vector<std::uint8_t> psf1(const std::vector<std::vector<std::uint16_t>>& table = {}) {
    // Two magic bytes, the mode and the glyph height. Mode 2 announces a Unicode table after the
    // glyphs.
    std::vector<std::uint8_t> bytes = {0x36, 0x04, static_cast<std::uint8_t>(table.empty() ? 0 : 2),
                                       16};
    for (int g = 0; g < 256; ++g) {
        const Glyph glyph = filled(static_cast<std::uint8_t>(g));
        bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    }
    // Entries belong to glyphs by their order alone, so a glyph without characters still gets its
    // 0xFFFF end mark. A table shorter than 256 is filled up this way.
    for (int g = 0; g < 256 && !table.empty(); ++g) {
        if (static_cast<std::size_t>(g) < table.size()) {
            for (std::uint16_t ch : table[static_cast<std::size_t>(g)]) append(bytes, ch, 2);
        }
        append(bytes, 0xFFFF, 2);
    }
    return bytes;
}

// A version 2 font of the given glyphs with a UTF-8 table, one entry per glyph.
std::vector<std::uint8_t> psf2(const std::vector<Glyph>& glyphs,
                               const std::vector<std::string>& table, int width = 8,
                               int height = 16) {
    std::vector<std::uint8_t> bytes = {0x72, 0xb5, 0x4a, 0x86};
    append(bytes, 0, 4);
    append(bytes, 32, 4);
    append(bytes, table.empty() ? 0 : 1, 4);
    append(bytes, static_cast<std::uint32_t>(glyphs.size()), 4);
    // Rows are padded to whole bytes: a width of 9 takes (9 + 7) / 8 = 2 bytes, so 16 rows make 32
    // bytes per glyph.
    append(bytes, static_cast<std::uint32_t>(height * ((width + 7) / 8)), 4);
    append(bytes, static_cast<std::uint32_t>(height), 4);
    append(bytes, static_cast<std::uint32_t>(width), 4);
    // Each glyph is written as its full 16 bytes whatever size the header states. With 8x8 or 9x16
    // the data therefore does not fit the header, and a reader must reject the size before it
    // checks the length to give the message expected below.
    for (const Glyph& glyph : glyphs) bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    for (const std::string& entry : table) {
        bytes.insert(bytes.end(), entry.begin(), entry.end());
        // 0xFF ends an entry; it cannot be mistaken for text because UTF-8 never uses that byte.
        bytes.push_back(0xFF);
    }
    return bytes;
}

std::vector<std::uint8_t> gzipped(const std::vector<std::uint8_t>& bytes) {
    // compressBound allows for the zlib wrapper; the extra 32 bytes cover the larger gzip header
    // and trailer, so that one deflate call can finish the stream.
    uLongf size = compressBound(static_cast<uLong>(bytes.size())) + 32;
    std::vector<std::uint8_t> out(size);
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip wrapper instead of its own.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = const_cast<std::uint8_t*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts off the unused part of the buffer, which would otherwise follow the gzip stream as
    // stray bytes.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(BuiltInFont, HasAGlyphForEveryCodeAndOnlyTheBlanksAreEmpty) {
    const Font& font = nelto::builtInFont();
    for (int code = 0; code < 256; ++code) {
        const bool blank = code == 0 || code == 32 || code == 255;
        EXPECT_EQ(pixelCount(font[static_cast<std::size_t>(code)]) == 0, blank) << "code " << code;
    }
}

TEST(BuiltInFont, DrawsEveryCodeWithItsOwnGlyph) {
    // A font that drew a character with a look-alike (double lines as single lines, a triangle
    // as an arrow) would show two codes with one glyph.
    const Font& font = nelto::builtInFont();
    // Keyed by the pixels, so a second code with the same glyph fails to insert, and the iterator
    // then gives the earlier code for the message.
    std::map<Glyph, int> seen;
    // Codes 0 and 255 lie outside the loop and 32 is skipped, because these three are all blank
    // and would count as look-alikes.
    for (int code = 1; code < 255; ++code) {
        if (code == 32) continue;
        const auto [it, inserted] = seen.emplace(font[static_cast<std::size_t>(code)], code);
        EXPECT_TRUE(inserted) << "codes " << it->second << " and " << code << " look the same";
    }
}

TEST(BuiltInFont, TakesEachGlyphFromTheConsoleFontsByCharacter) {
    const nelto::PsfFont sources[] = {fontFile(NELTO_FONT_PRIMARY), fontFile(NELTO_FONT_FILL)};
    const Font& font = nelto::builtInFont();
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        // The primary font wins; the fill font is asked only for characters the primary one lacks.
        const Glyph* expected = nelto::findGlyph(sources[0], c);
        if (!expected) expected = nelto::findGlyph(sources[1], c);
        // Must stop the test, since the pointer is dereferenced next.
        ASSERT_NE(expected, nullptr) << "code " << code;
        EXPECT_EQ(font[c], *expected) << "code " << code;
    }
    // The section sign and the light shade are the characters of code page 437.
    EXPECT_EQ(nelto::cp437ToUnicode(21), U'\u00A7');
    EXPECT_EQ(nelto::cp437ToUnicode(176), U'\u2591');
}

TEST(BuiltInFont, DrawsTheShadesAndBlocksByTheirShape) {
    const Font& font = nelto::builtInFont();
    EXPECT_EQ(pixelCount(font[176]), 128 / 4);      // light shade
    EXPECT_EQ(pixelCount(font[177]), 128 / 2);      // medium shade
    EXPECT_EQ(pixelCount(font[178]), 128 * 3 / 4);  // dark shade
    EXPECT_EQ(font[219], filled(0xFF));             // full block
    EXPECT_EQ(font[221], filled(0xF0));             // left half block
    EXPECT_EQ(font[222], filled(0x0F));             // right half block
    // Lower half block: rows 8-15. Upper half block: rows 0-6 (the VGA's stops one row short
    // of the middle), nothing in the lower half.
    for (std::size_t y = 0; y < 16; ++y) {
        EXPECT_EQ(font[220][y], y >= 8 ? 0xFF : 0x00) << "row " << y;
        if (y != 7) {
            EXPECT_EQ(font[223][y], y < 7 ? 0xFF : 0x00) << "row " << y;
        }
    }
    // The light shade is a regular pattern: every row has two pixels, and the pattern repeats
    // every two rows.
    for (std::size_t y = 0; y < 16; ++y) {
        EXPECT_EQ(std::bitset<8>(font[176][y]).count(), 2u) << "row " << y;
        // The first two rows have no row two above them, and y - 2 would wrap round to a huge
        // index.
        if (y >= 2) {
            EXPECT_EQ(font[176][y], font[176][y - 2]);
        }
    }
}

TEST(FontFile, TakesGlyphsByTheUnicodeTableAndKeepsTheFillForTheRest) {
    window_test::TempDir dir;
    // Glyph 0 shows "A", glyph 1 the section sign and the no-break space's common stand-in.
    const auto bytes = psf2({filled(0x81), filled(0x42)}, {"A", "\u00A7"});
    // The fill pattern 0x18 differs from both glyphs in the file, so each expectation shows where
    // its glyph came from.
    const Font fill = [] {
        Font f;
        f.fill(filled(0x18));
        return f;
    }();
    for (const auto& file :
         {dir.write("font.psf", bytes), dir.write("font.psf.gz", gzipped(bytes))}) {
        const Font font = nelto::loadFontFile(file, fill);
        EXPECT_EQ(font['A'], filled(0x81)) << file;
        // The section sign is code 21 in code page 437, so glyph 1 must land there and not at its
        // position in the file.
        EXPECT_EQ(font[21], filled(0x42)) << file;
        EXPECT_EQ(font['B'], filled(0x18)) << file;
    }
}

TEST(FontFile, WithoutATableTakesGlyphsByPosition) {
    window_test::TempDir dir;
    // psf1() fills glyph i with the byte i, so a glyph placed at the wrong code shows at once.
    const Font font = nelto::loadFontFile(dir.write("plain.psf", psf1()), Font{});
    EXPECT_EQ(font['A'], filled('A'));
    EXPECT_EQ(font[176], filled(176));
}

TEST(FontFile, VersionOneTableSkipsSequences) {
    window_test::TempDir dir;
    // Glyph 7 shows "B" and, after the sequence mark, a sequence that must not be taken.
    std::vector<std::vector<std::uint16_t>> table(256);
    // 0xFFFE opens a sequence, here C with a combining acute accent. Reading on as if these were
    // single characters would give the plain letter C glyph 7.
    table[7] = {'B', 0xFFFE, 'C', 0x0301};
    const Font font = nelto::loadFontFile(dir.write("seq.psf", psf1(table)), Font{});
    EXPECT_EQ(font['B'], filled(7));
    // Still the blank glyph of the fill font, so nothing was assigned to C.
    EXPECT_EQ(font['C'], Glyph{});
}

TEST(FontFile, ReadsAnInstalledConsoleFont) {
    // The fill is blank, so a pixel in any glyph can only come from the file.
    const Font font = nelto::loadFontFile(NELTO_FONT_FILL, Font{});
    EXPECT_GT(pixelCount(font['A']), 0);
    EXPECT_EQ(font['A'], *nelto::findGlyph(fontFile(NELTO_FONT_FILL), 'A'));
}

struct BadFont {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // A fragment looked for anywhere in the message, which also has to begin with the file's path.
    const char* reason;
};

TEST(FontFile, AnUnusableFileGivesOneLineNamingTheFile) {
    const auto good = psf2({filled(1)}, {"A"});
    const auto goodGz = gzipped(good);
    const auto plain = psf1();
    const std::string text = "This is not a font.\n";
    const std::vector<BadFont> cases = {
        {"empty.psf", {}, "not a PSF font"},
        {"text.psf", {text.begin(), text.end()}, "not a PSF font"},
        {"header.psf", {0x36, 0x04, 0x00, 0x10}, "cut short"},
        {"half.psf", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 2000), "cut short"},
        {"notable.psf", std::vector<std::uint8_t>(good.begin(), good.end() - 1), "cut short"},
        {"small.psf", psf2({filled(1)}, {}, 8, 8), "8x8 pixels, not 8x16"},
        {"wide.psf", psf2({filled(1)}, {}, 9, 16), "9x16 pixels, not 8x16"},
        {"badutf8.psf", psf2({filled(1)}, {"\x80"}), "Unicode table is damaged"},
        {"cut.psf.gz", std::vector<std::uint8_t>(goodGz.begin(), goodGz.end() - 12),
         "unexpected end of file"},
    };
    window_test::TempDir dir;
    for (const BadFont& bad : cases) {
        const auto file = dir.write(bad.name, bad.bytes);
        try {
            nelto::loadFontFile(file, Font{});
            ADD_FAILURE() << bad.name << " was accepted";
        } catch (const FontError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(bad.reason), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            EXPECT_EQ(message.find("<fd:"), std::string::npos) << "zlib's name for it: " << message;
        }
    }
}

// What is no regular file is refused at once, with the file named once: a fifo without a
// writer would hold the open forever, a device could feed it without end.
TEST(FontFile, AnythingButARegularFileIsRefusedAtOnceNamingTheFile) {
    window_test::TempDir dir;
    const auto fifo = dir.path() / "font.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        const char* reason;
    };
    for (const Case& c : {Case{dir.path() / "missing.psf", "No such file or directory"},
                          Case{dir.path(), "Is a directory"}, Case{fifo, "not a regular file"},
                          Case{"/dev/zero", "not a regular file"}}) {
        try {
            nelto::loadFontFile(c.file, Font{});
            ADD_FAILURE() << c.file << " was accepted";
        } catch (const FontError& error) {
            EXPECT_EQ(std::string(error.what()), c.file.string() + ": " + c.reason);
        }
    }
}

}  // namespace
