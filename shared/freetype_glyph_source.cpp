// SPDX-License-Identifier: MIT
#include "freetype_glyph_source.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "cp932.h"

namespace glint {
namespace {

// Fixed so that bitmaps repeat exactly from run to run.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;
constexpr FT_Int32 kLoadFlagsSynthetic = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO;

constexpr int kDefaultPixelHeight = 16;  // lfHeight 0: the font mapper's choice
constexpr int kMaxPixelSize = 1024;      // anything larger only fails the cell limit slower
constexpr int kBoldWeight = 600;         // lfWeight from which a face is made bold
constexpr int kNormalWeight = 400;

// Characters every Japanese face has: hiragana A and the kanji for "day".
constexpr char32_t kCoverageProbes[] = {U'\u3042', U'\u65E5'};

struct Alias {
    std::string_view windowsName;  // UTF-8
    std::vector<std::string> families;
};

const std::vector<Alias>& Aliases() {
    static const std::vector<std::string> gothic = {"IPAGothic", "Noto Sans Mono CJK JP",
                                                    "Noto Sans CJK JP"};
    static const std::vector<std::string> pGothic = {"IPAPGothic", "Noto Sans CJK JP"};
    static const std::vector<std::string> mincho = {"IPAMincho", "Noto Serif CJK JP"};
    static const std::vector<std::string> pMincho = {"IPAPMincho", "Noto Serif CJK JP"};
    static const std::vector<Alias> table = {
        {"ＭＳ ゴシック", gothic}, {"MS Gothic", gothic},         {"ＭＳ Ｐゴシック", pGothic},
        {"MS PGothic", pGothic},   {"ＭＳ ＵＩ Gothic", pGothic}, {"MS UI Gothic", pGothic},
        {"ＭＳ 明朝", mincho},     {"MS Mincho", mincho},         {"ＭＳ Ｐ明朝", pMincho},
        {"MS PMincho", pMincho},
    };
    return table;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Copies a FreeType bitmap into rows padded to 4 bytes, 1 bit per pixel.
Glyph FromBitmap(const FT_GlyphSlot slot) {
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    if (bm.width == 0 || bm.rows == 0) return g;
    g.Allocate(bm.width, bm.rows);
    g.originX = slot->bitmap_left;
    g.originY = slot->bitmap_top;
    const uint32_t pitch = g.Pitch();
    const int srcPitch = bm.pitch;
    for (uint32_t r = 0; r < bm.rows; ++r) {
        const unsigned char* src = srcPitch >= 0
                                       ? bm.buffer + ptrdiff_t{srcPitch} * r
                                       : bm.buffer + ptrdiff_t{-srcPitch} * (bm.rows - 1 - r);
        uint8_t* dst = &g.bits[size_t{pitch} * r];
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            std::copy(src, src + (bm.width + 7) / 8, dst);
            if (bm.width % 8) dst[bm.width / 8] &= static_cast<uint8_t>(0xFF00 >> (bm.width % 8));
        } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            for (uint32_t x = 0; x < bm.width; ++x)
                if (src[x] >= 128) g.SetPixel(x, r);
        }
    }
    return g;
}

}  // namespace

std::vector<std::string> AliasFamilies(const std::string& faceNameCp932) {
    const std::string utf8 = cp932::ToUtf8(faceNameCp932);
    for (const Alias& a : Aliases())
        if (EqualsIgnoringAsciiCase(a.windowsName, utf8)) return a.families;
    return {};
}

int PixelSizeFor(int32_t lfHeight, double cellToEm) {
    double pixels = kDefaultPixelHeight;
    if (lfHeight < 0)
        pixels = -static_cast<double>(lfHeight);
    else if (lfHeight > 0)
        pixels = lfHeight * cellToEm;
    return static_cast<int>(std::clamp(std::lround(pixels), 1L, long{kMaxPixelSize}));
}

struct FreeTypeGlyphSourceFactory::Impl {
    FT_Library library = nullptr;

    // What fontconfig picked for a request.
    struct Match {
        std::string file;
        int index = 0;
    };
    using MatchKey = std::tuple<std::string, int, bool>;  // face name, weight, italic
    std::map<MatchKey, Match> matches;

    // One FT_Face per file and index; each source has its own FT_Size on it.
    std::map<std::pair<std::string, int>, FT_Face> faces;
    std::map<std::pair<std::string, int>, bool> unloadable;

    // cp932 code -> Unicode, remembered because iconv is slow to open.
    std::unordered_map<uint16_t, std::optional<char32_t>> codePoints;

    // fontconfig loads its configuration at the first match (or has it
    // already, loaded while the program started), not here: a factory is
    // made before the first frame, its first font is opened after it.
    Impl() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~Impl() {
        for (auto& [key, face] : faces) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    const Match& Resolve(const LogFont& font) {
        const int weight = font.lfWeight > 0 ? font.lfWeight : kNormalWeight;
        const bool italic = font.lfItalic != 0;
        MatchKey key{font.lfFaceName, weight, italic};
        auto it = matches.find(key);
        if (it != matches.end()) return it->second;

        FcPattern* pattern = FcPatternCreate();
        std::vector<std::string> families = AliasFamilies(font.lfFaceName);
        if (families.empty() && !font.lfFaceName.empty())
            families.push_back(cp932::ToUtf8(font.lfFaceName));
        for (const std::string& family : families)
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
        // The text is Japanese whatever the locale says.
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(nullptr, pattern, &result);
        Match match;
        if (found) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
                match.file = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(found, FC_INDEX, 0, &match.index);
            FcPatternDestroy(found);
        }
        FcPatternDestroy(pattern);
        return matches.emplace(key, match).first->second;
    }

    FT_Face Face(const Match& match) {
        if (!library || match.file.empty()) return nullptr;
        auto key = std::make_pair(match.file, match.index);
        if (auto it = faces.find(key); it != faces.end()) return it->second;
        if (unloadable.count(key)) return nullptr;
        FT_Face face = nullptr;
        if (FT_New_Face(library, match.file.c_str(), match.index, &face) != 0) {
            unloadable[key] = true;
            return nullptr;
        }
        faces[key] = face;
        return face;
    }

    std::optional<char32_t> CodePoint(uint16_t code) {
        auto it = codePoints.find(code);
        if (it == codePoints.end()) it = codePoints.emplace(code, cp932::ToCodePoint(code)).first;
        return it->second;
    }
};

namespace {

class FreeTypeGlyphSource : public GlyphSource {
public:
    FreeTypeGlyphSource(std::shared_ptr<FreeTypeGlyphSourceFactory::Impl> impl, const LogFont& font)
        : impl_(std::move(impl)) {
        FT_Face face = impl_->Face(impl_->Resolve(font));
        if (!face || !FT_IS_SCALABLE(face) || face->units_per_EM == 0) return;
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return;
        for (char32_t probe : kCoverageProbes)
            if (FT_Get_Char_Index(face, probe) == 0) return;
        if (FT_New_Size(face, &size_) != 0) return;
        FT_Activate_Size(size_);

        // Windows measures a cell by the OS/2 "win" metrics when the font has them.
        double ascentUnits = face->ascender, descentUnits = -face->descender;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        }
        const double cellUnits = ascentUnits + descentUnits;
        const double cellToEm = cellUnits > 0 ? face->units_per_EM / cellUnits : 1.0;
        const int ppemY = PixelSizeFor(font.lfHeight, cellToEm);
        // A Japanese face's half-width character is half an em wide.
        // Doubled in 64 bits: a stored width near the int range must not wrap.
        const int ppemX =
            font.lfWidth > 0
                ? static_cast<int>(std::min<int64_t>(2 * int64_t{font.lfWidth}, kMaxPixelSize))
                : ppemY;
        if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(ppemX), static_cast<FT_UInt>(ppemY)) != 0)
            return;
        ascent_ = static_cast<int32_t>(std::lround(ascentUnits * ppemY / face->units_per_EM));

        // Like GDI, a face without a bold or italic member is thickened or
        // slanted from its outlines.
        const int faceWeight = os2 && os2->version != 0xFFFF ? os2->usWeightClass : kNormalWeight;
        embolden_ = font.lfWeight >= kBoldWeight && faceWeight < kBoldWeight &&
                    !(face->style_flags & FT_STYLE_FLAG_BOLD);
        oblique_ = font.lfItalic != 0 && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
        face_ = face;
    }

    ~FreeTypeGlyphSource() override {
        if (size_) FT_Done_Size(size_);
    }

    int32_t Ascent() const override { return ascent_; }

    int Request(uint16_t code, const Glyph*& glyph) override {
        if (!face_) return kGlyphCannotServe;
        auto it = cache_.find(code);
        if (it == cache_.end()) {
            if (cache_.size() >= kGlyphCacheEntries) cache_.clear();
            it = cache_.emplace(code, Render(code)).first;
        }
        glyph = &it->second;
        return kGlyphOk;
    }

private:
    // A character the face lacks, or that cp932 does not map, is a blank glyph.
    Glyph Render(uint16_t code) {
        const std::optional<char32_t> cp = impl_->CodePoint(code);
        if (!cp) return {};
        const FT_UInt index = FT_Get_Char_Index(face_, *cp);
        if (index == 0) return {};
        FT_Activate_Size(size_);
        FT_GlyphSlot slot = face_->glyph;
        if (!embolden_ && !oblique_) {
            if (FT_Load_Glyph(face_, index, kLoadFlags) != 0) return {};
        } else {
            if (FT_Load_Glyph(face_, index, kLoadFlagsSynthetic) != 0) return {};
            if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                if (oblique_) FT_GlyphSlot_Oblique(slot);
                if (embolden_) FT_GlyphSlot_Embolden(slot);
            }
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return {};
        }
        return FromBitmap(slot);
    }

    std::shared_ptr<FreeTypeGlyphSourceFactory::Impl> impl_;
    FT_Face face_ = nullptr;  // null: this font cannot serve
    FT_Size size_ = nullptr;
    int32_t ascent_ = 0;
    bool embolden_ = false;
    bool oblique_ = false;
    std::unordered_map<uint16_t, Glyph> cache_;
};

}  // namespace

FreeTypeGlyphSourceFactory::FreeTypeGlyphSourceFactory() : impl_(std::make_shared<Impl>()) {}
FreeTypeGlyphSourceFactory::~FreeTypeGlyphSourceFactory() = default;

std::unique_ptr<GlyphSource> FreeTypeGlyphSourceFactory::Create(const LogFont& font) {
    return std::make_unique<FreeTypeGlyphSource>(impl_, font);
}

std::string FreeTypeGlyphSourceFactory::ResolvedFile(const LogFont& font) {
    return impl_->Resolve(font).file;
}

}  // namespace glint
