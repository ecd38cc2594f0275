#include "console/window/font.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "console/screen/cp437.h"

namespace nelto {
namespace {

constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xb5, 0x4a, 0x86};
// The 4 magic bytes and seven 32-bit fields.
constexpr std::size_t kPsf2HeaderSize = 32;
constexpr std::uint32_t kMaxGlyphs = 65536;                 // far more than any console font has
constexpr std::size_t kMaxFileSize = std::size_t{1} << 24;  // 16 MiB, against a compressed bomb

// Characters that fonts commonly use for a code instead of the one of the code page table.
struct Alternative {
    std::uint8_t code;
    char32_t character;
};
constexpr Alternative kAlternatives[] = {
    {16, U'\u25B6'},  {17, U'\u25C0'},  // right and left pointers drawn as triangles
    {225, U'\u03B2'}, {230, U'\u03BC'}, {234, U'\u2126'},  // Greek letters or their symbols
    {255, U' '},                                           // the no-break space as a space
};

// Reads little-endian integers from a byte span, failing when it is cut short.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    // Compares with what is left instead of adding to pos_, so a huge count cannot overflow. The
    // subtraction cannot wrap because pos_ never passes the end.
    bool has(std::size_t count) const { return count <= bytes_.size() - pos_; }
    std::uint8_t byte() { return need(1)[0]; }
    std::uint32_t u16() {
        auto b = need(2);
        return b[0] | (std::uint32_t{b[1]} << 8);
    }
    std::uint32_t u32() {
        auto b = need(4);
        return b[0] | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
               (std::uint32_t{b[3]} << 24);
    }
    // Returns a view into the caller's bytes, not a copy, and moves past them. When too few are
    // left it throws and the position stays as it was.
    std::span<const std::uint8_t> need(std::size_t count) {
        if (!has(count)) throw FontError("the font file is cut short");
        auto part = bytes_.subspan(pos_, count);
        pos_ += count;
        return part;
    }
    // Takes a position from the start of the file, not a distance; the very end is allowed.
    void seek(std::size_t pos) {
        if (pos > bytes_.size()) throw FontError("the font file is cut short");
        pos_ = pos;
    }
    bool atEnd() const { return pos_ == bytes_.size(); }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

void requireSize(int width, int height) {
    if (width == kGlyphWidth && height == kGlyphHeight) return;
    throw FontError("the glyphs are " + std::to_string(width) + "x" + std::to_string(height) +
                    " pixels, not 8x16");
}

// The count is checked before the resize, so a damaged header can ask for at most 65536 glyphs of
// 16 bytes, 1 MiB. Taking 16 bytes per glyph is right only for 8x16 fonts, so requireSize must
// have passed first.
void readGlyphs(Reader& in, std::uint32_t count, PsfFont& font) {
    if (count == 0 || count > kMaxGlyphs) throw FontError("not a usable PSF font");
    font.glyphs.resize(count);
    for (Glyph& glyph : font.glyphs) {
        auto rows = in.need(kGlyphHeight);
        std::copy(rows.begin(), rows.end(), glyph.begin());
    }
}

// Version 1 table: per glyph 16-bit characters up to 0xFFFF; 0xFFFE starts the sequences.
void readPsf1Table(Reader& in, PsfFont& font) {
    // Keeps one list per glyph, at the same index. Being non-empty is also what makes
    // hasUnicodeTable true, even if every list stays empty.
    font.characters.resize(font.glyphs.size());
    for (auto& characters : font.characters) {
        bool inSequences = false;
        for (std::uint32_t v = in.u16(); v != 0xFFFF; v = in.u16()) {
            if (v == 0xFFFE) inSequences = true;
            if (!inSequences) characters.push_back(v);
        }
    }
}

// One UTF-8 character of a version 2 table whose first byte is lead.
char32_t readUtf8(Reader& in, std::uint8_t lead) {
    // The number of bytes that follow the lead: 0xC3 gives 1, 0xE2 gives 2, while 0x80 to 0xBF can
    // only continue a character and give -1.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead >= 0xF8) throw FontError("the font's Unicode table is damaged");
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes. For
    // C3 A9 that leaves 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const std::uint8_t next = in.byte();
        if ((next & 0xC0) != 0x80) throw FontError("the font's Unicode table is damaged");
        ch = (ch << 6) | (next & 0x3F);
    }
    return ch;
}

// Version 2 table: per glyph UTF-8 characters up to 0xFF; 0xFE starts the sequences.
void readPsf2Table(Reader& in, PsfFont& font) {
    font.characters.resize(font.glyphs.size());
    for (auto& characters : font.characters) {
        bool inSequences = false;
        // Neither 0xFF nor 0xFE occurs in UTF-8, so both markers are unambiguous here.
        for (std::uint8_t b = in.byte(); b != 0xFF; b = in.byte()) {
            if (b == 0xFE) {
                inSequences = true;
                continue;
            }
            // Characters inside sequences are decoded too, though not kept, so that damage there
            // is also found.
            const char32_t ch = readUtf8(in, b);
            if (!inSequences) characters.push_back(ch);
        }
    }
}

// The header is the magic, a mode byte and the height; it holds no width, which is 8 in this
// version.
PsfFont parsePsf1(Reader& in) {
    PsfFont font;
    in.need(2);
    const std::uint8_t mode = in.byte();
    font.width = kGlyphWidth;
    font.height = in.byte();
    requireSize(font.width, font.height);
    readGlyphs(in, (mode & 0x01) ? 512 : 256, font);
    if (mode & 0x06) readPsf1Table(in, font);
    return font;
}

// The fields are read strictly in file order, and the height comes before the width.
PsfFont parsePsf2(Reader& in) {
    PsfFont font;
    in.need(4);
    in.u32();  // version: every version so far has this layout
    const std::uint32_t headerSize = in.u32();
    const std::uint32_t flags = in.u32();
    const std::uint32_t count = in.u32();
    const std::uint32_t glyphBytes = in.u32();
    // Capped so that the cast to int cannot turn negative. The cap is far from 8 or 16, so
    // requireSize still rejects such a size.
    font.height = static_cast<int>(std::min<std::uint32_t>(in.u32(), 1 << 20));
    font.width = static_cast<int>(std::min<std::uint32_t>(in.u32(), 1 << 20));
    requireSize(font.width, font.height);
    if (headerSize < kPsf2HeaderSize || glyphBytes != kGlyphHeight) {
        throw FontError("not a usable PSF font");
    }
    // The glyphs start where the header says it ends, which skips any fields beyond the 32 bytes
    // known here.
    in.seek(headerSize);
    readGlyphs(in, count, font);
    if (flags & 0x01) readPsf2Table(in, font);
    return font;
}

// Needs a font with a Unicode table; without one, characters has no entry to index.
bool shows(const PsfFont& font, std::size_t glyph, char32_t ch) {
    const auto& list = font.characters[glyph];
    return std::find(list.begin(), list.end(), ch) != list.end();
}

// The first glyph that lists the character wins. The pointer leads into font.glyphs and is valid
// only as long as the font is.
const Glyph* glyphOf(const PsfFont& font, char32_t ch) {
    for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
        if (shows(font, g, ch)) return &font.glyphs[g];
    }
    return nullptr;
}

}  // namespace

// Looking at the magic does not move the reader, so each parser skips it again itself.
PsfFont parsePsf(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    if (startsWith(bytes, kPsf2Magic)) return parsePsf2(in);
    if (startsWith(bytes, kPsf1Magic)) return parsePsf1(in);
    throw FontError("not a PSF font");
}

const Glyph* findGlyph(const PsfFont& font, std::uint8_t code) {
    // Position counts only without a table, and then a 512-glyph font offers its first 256. A font
    // with a table never falls back to position.
    if (!font.hasUnicodeTable()) return code < font.glyphs.size() ? &font.glyphs[code] : nullptr;
    if (const Glyph* glyph = glyphOf(font, cp437ToUnicode(code))) return glyph;
    // Code 225, for instance, is looked up as U+03B2 only after its code page character was not
    // found.
    for (const Alternative& alt : kAlternatives) {
        if (alt.code != code) continue;
        if (const Glyph* glyph = glyphOf(font, alt.character)) return glyph;
    }
    return nullptr;
}

std::vector<int> missingCodes(std::span<const PsfFont> fonts) {
    std::vector<int> missing;
    // An int, since an 8-bit counter would wrap from 255 to 0 and never end the loop.
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        if (std::none_of(fonts.begin(), fonts.end(),
                         [c](const PsfFont& f) { return findGlyph(f, c) != nullptr; })) {
            missing.push_back(code);
        }
    }
    return missing;
}

// Starts as a copy of fill and overwrites the codes that are found, so the order of fonts is their
// priority.
Font combineFonts(std::span<const PsfFont> fonts, const Font& fill) {
    Font result = fill;
    for (int code = 0; code < 256; ++code) {
        for (const PsfFont& font : fonts) {
            if (const Glyph* glyph = findGlyph(font, static_cast<std::uint8_t>(code))) {
                result[static_cast<std::size_t>(code)] = *glyph;
                break;
            }
        }
    }
    return result;
}

namespace {

// The font file opened for reading through zlib. It is opened without waiting (a fifo without
// a writer would hold the open forever) and must be a regular file: a fifo or a device could
// hold the start up for as long as they like.
gzFile openRegularFile(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw FontError(name + ": " + std::strerror(errno));
    struct stat status {};
    std::string refusal;
    if (::fstat(fd, &status) != 0) {
        refusal = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        refusal = std::strerror(EISDIR);
    } else if (!S_ISREG(status.st_mode)) {
        refusal = "not a regular file";
    }
    gzFile in = refusal.empty() ? gzdopen(fd, "rb") : nullptr;  // which closes fd from now
    if (in == nullptr) {
        ::close(fd);
        throw FontError(name + ": " + (refusal.empty() ? "cannot be opened" : refusal));
    }
    return in;
}

}  // namespace

std::vector<std::uint8_t> readFontFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::unique_ptr<gzFile_s, int (*)(gzFile)> in(openRegularFile(name), gzclose);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const int got = gzread(in.get(), chunk, sizeof chunk);
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > kMaxFileSize) throw FontError(name + ": too large to be a font");
    }
    int status = Z_OK;
    std::string_view message = gzerror(in.get(), &status);
    // zlib starts its messages with the name it knows the file by, "<fd:3>: " here.
    if (const auto colon = message.find(": ");
        message.starts_with("<fd:") && colon != message.npos) {
        message.remove_prefix(colon + 2);
    }
    if (status != Z_OK) throw FontError(name + ": " + std::string(message));
    return bytes;
}

Font loadFontFile(const std::filesystem::path& file, const Font& fill) {
    // Outside the try, because these errors already name the file and would get the name twice.
    const std::vector<std::uint8_t> bytes = readFontFile(file);
    try {
        const PsfFont font = parsePsf(bytes);
        return combineFonts(std::span(&font, 1), fill);
    } catch (const FontError& error) {
        throw FontError(file.string() + ": " + error.what());
    }
}

}  // namespace nelto
