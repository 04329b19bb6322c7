// SPDX-License-Identifier: MIT
// The text walk (RenderText32, then RenderText16 over what it left) on
// arbitrary TextBuffer contents, with small made-up fonts. The first four
// bytes set the scene, the rest is the text (at most the buffer):
//   [0] bits 0-1  glyph fault: none, font cannot serve, black box too large, both in turn
//       bit 2     the font dialog picks the font again (else the window closes meanwhile)
//       bit 3     no font factory (a fault then ends the walk)
//       bit 4     both fonts start deleted
//   [1]           request number (from 1) at which a faulting font fails
//   [2] bits 0-1  faults in all (each new font may fail once until they run out)
//       bits 2-7  glyph shapes seed
//   [3]           font ascent
// Checks: nothing is written outside the store or the text, every fault is
// told once with its own message, the cell count is bytes + 2L + T (32-dot)
// and bytes + 4L + 2T (16-dot) whenever the walk ran to the end, and the
// lead-in and lead-out columns are blank.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_board.h"
#include "glyph_source.h"
#include "render_text.h"

namespace {

constexpr char kTooLargeMessage[] = "フォントが大きすぎます。";
constexpr char kNoOutlineMessage[] = "TrueTypeの日本語を選んでください。";
constexpr size_t kHeaderBytes = 4;
constexpr int kShapes = 8;
constexpr uint32_t kSmallLimit = 16;  // largest black box of the 16-dot font
constexpr uint32_t kLargeLimit = 32;

void Check(bool condition) {
    if (!condition) std::abort();
}

enum class Fault { None, CannotServe, TooLarge, Both };

struct Scene {
    Fault fault;
    bool chooseAgain;
    bool noFactory;
    bool fontsDeleted;
    uint32_t faultAt;
    int faults;
    uint32_t shapeSeed;
    int32_t ascent;
};

Scene ReadScene(const uint8_t* header) {
    return Scene{static_cast<Fault>(header[0] & 3),
                 (header[0] & 4) != 0,
                 (header[0] & 8) != 0,
                 (header[0] & 16) != 0,
                 1u + header[1],
                 header[2] & 3,
                 uint32_t{header[2]} >> 2,
                 static_cast<int32_t>(header[3] % 48) - 8};
}

uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    return x ^ (x >> 16);
}

glint::Glyph MakeGlyph(uint32_t w, uint32_t h, int32_t originX, int32_t originY, uint32_t ink) {
    glint::Glyph g;
    g.Allocate(w, h);
    g.originX = originX;
    g.originY = originY;
    for (uint32_t r = 0; r < h; ++r)
        for (uint32_t x = 0; x < w; ++x)
            if (Mix(ink + r * 64 + x) & 1) g.SetPixel(x, r);
    return g;
}

// Fault bookkeeping shared by every font of one run.
struct FaultPlan {
    Scene scene;
    int left = 0;  // faults still to come
    int made = 0;  // faults so far
    int tooLarge = 0;
    int cannotServe = 0;
};

// A font of a few fixed glyphs within its size limit, placed anywhere from
// well left of the cell to past it; it fails once at the planned request while
// faults remain. A font that cannot serve answers so from then on.
class FuzzFont : public glint::GlyphSource {
public:
    FuzzFont(FaultPlan& plan, uint32_t limit) : plan_(plan) {
        const uint32_t seed = plan.scene.shapeSeed * 977 + limit;
        for (int i = 0; i < kShapes; ++i) {
            const uint32_t r = Mix(seed * kShapes + static_cast<uint32_t>(i));
            shapes_[i] = MakeGlyph(r % (limit + 1), (r >> 6) % (limit + 1),
                                   static_cast<int32_t>((r >> 12) % 96) - 60,
                                   static_cast<int32_t>((r >> 19) % 48) - 8, r);
        }
        tooLarge_ = MakeGlyph(limit + 1 + seed % 8, seed % (limit + 8), 0, 0, seed);
    }

    int32_t Ascent() const override { return plan_.scene.ascent; }

    int Request(uint16_t code, const glint::Glyph*& glyph) override {
        if (broken_) return glint::kGlyphCannotServe;
        if (++requests_ == plan_.scene.faultAt && plan_.left > 0 &&
            plan_.scene.fault != Fault::None) {
            --plan_.left;
            const bool tooLarge = plan_.scene.fault == Fault::TooLarge ||
                                  (plan_.scene.fault == Fault::Both && plan_.made % 2 == 1);
            ++plan_.made;
            ++(tooLarge ? plan_.tooLarge : plan_.cannotServe);
            if (!tooLarge) {
                broken_ = true;
                return glint::kGlyphCannotServe;
            }
            glyph = &tooLarge_;
            return glint::kGlyphOk;
        }
        glyph = &shapes_[Mix(code + plan_.scene.shapeSeed) % kShapes];
        return glint::kGlyphOk;
    }

private:
    FaultPlan& plan_;
    std::array<glint::Glyph, kShapes> shapes_;
    glint::Glyph tooLarge_;
    uint32_t requests_ = 0;
    bool broken_ = false;
};

class FuzzFactory : public glint::GlyphSourceFactory {
public:
    explicit FuzzFactory(FaultPlan& plan) : plan_(plan) {}
    std::unique_ptr<glint::GlyphSource> Create(const glint::LogFont& font) override {
        const uint32_t limit = font.lfHeight <= -int32_t{kLargeLimit} ? kLargeLimit : kSmallLimit;
        return std::make_unique<FuzzFont>(plan_, limit);
    }

private:
    FaultPlan& plan_;
};

struct Counts {
    uint32_t bytes = 0, lines = 0, tabs = 0;
};

bool Blank(const glint::ColumnWords& store, uint64_t first, uint64_t count) {
    if (first >= store.size()) return true;
    const auto end = store.begin() +
                     static_cast<std::ptrdiff_t>(std::min<uint64_t>(first + count, store.size()));
    return std::all_of(store.begin() + static_cast<std::ptrdiff_t>(first), end,
                       [](uint16_t w) { return w == 0; });
}

// One walk; returns whether it ran to the end (no fault left it stopped).
bool Walk(glint::fuzz::FuzzBoard& f, FaultPlan& plan, bool dots32) {
    f.host.warnings.clear();
    const FaultPlan before = plan;
    const bool startsDeleted = !(dots32 ? f.board.fonts.font32 : f.board.fonts.font16);
    if (dots32)
        glint::RenderText32(f.board);
    else
        glint::RenderText16(f.board);
    // Every fault is told once with its own message; a font deleted before the
    // walk is told as one that cannot serve.
    const auto told = [&](const char* message) {
        return static_cast<int>(
            std::count(f.host.warnings.begin(), f.host.warnings.end(), message));
    };
    Check(told(kTooLargeMessage) == plan.tooLarge - before.tooLarge);
    const int extra = told(kNoOutlineMessage) - (plan.cannotServe - before.cannotServe);
    Check(extra == 0 || (extra == 1 && startsDeleted));
    Check(f.host.warnings.size() ==
          static_cast<size_t>(told(kTooLargeMessage) + told(kNoOutlineMessage)));
    // Once closing, or with no factory, a fault ends the walk early.
    return f.host.warnings.empty() || (plan.scene.chooseAgain && !plan.scene.noFactory);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    FaultPlan plan{ReadScene(data)};
    plan.left = plan.scene.faults;
    FuzzFactory factory(plan);

    // One board for the whole run (a fresh store per input would cost more than
    // the walks); what a walk may change is set back here.
    static glint::fuzz::FuzzBoard f;
    static const glint::DisplaySettings kSettings = f.board.settings;
    glint::Board& board = f.board;
    glint::DisplayState& d = board.display;
    board.settings = kSettings;
    board.flags = {};
    board.fonts = {};
    f.store.ClearWrites();
    d.TextBuffer.fill(0);
    if (plan.scene.noFactory) {
        board.fonts.font16 = factory.Create(board.settings.font16);
        board.fonts.font32 = factory.Create(board.settings.font32);
    } else {
        board.CreateFonts(factory);
    }
    if (plan.scene.fontsDeleted) {
        board.fonts.font16.reset();
        board.fonts.font32.reset();
    }
    f.host.chooseFont = [&](glint::LogFont&) {
        if (plan.scene.chooseAgain) return true;
        board.flags.Closing = true;  // the window closed while the dialog was up
        return false;
    };

    Counts c;
    c.bytes = static_cast<uint32_t>(std::min<size_t>(size - kHeaderBytes, glint::kTextBufferBytes));
    std::copy_n(data + kHeaderBytes, c.bytes, d.TextBuffer.begin());
    const auto text = d.TextBuffer;
    for (uint32_t i = 0; i < c.bytes; ++i) {
        c.lines += d.TextBuffer[i] == 0x0A;
        c.tabs += d.TextBuffer[i] == 0x09;
    }

    d.TextLength = c.bytes;
    const bool whole32 = Walk(f, plan, true);
    Check(d.TextBuffer == text);
    const uint32_t cells32 = c.bytes + 2 * c.lines + c.tabs;
    if (whole32)
        Check(d.TextLength == cells32);
    else
        Check(d.TextLength <= cells32);
    Check(Blank(d.ColumnStore, 0, 2 * glint::kLeadColumns));
    Check(Blank(d.ColumnStore, 8ull * (4ull * d.TextLength + 12), 2 * glint::kLeadColumns));

    board.flags.Closing = false;
    d.TextLength = c.bytes;
    const bool whole16 = Walk(f, plan, false);
    Check(d.TextBuffer == text);
    const uint32_t cells16 = c.bytes + 4 * c.lines + 2 * c.tabs;
    if (whole16)
        Check(d.TextLength == cells16);
    else
        Check(d.TextLength <= cells16);
    Check(Blank(d.ColumnStore, 0, glint::kLeadColumns));
    Check(Blank(d.ColumnStore, 8ull * (d.TextLength + 6), glint::kLeadColumns));
    board.fonts = {};  // they refer to this input's plan
    return 0;
}
