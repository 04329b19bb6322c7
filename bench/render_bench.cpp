// SPDX-License-Identifier: MIT
// RenderText32 over a full comment file of full-width characters: the first
// walk (fresh factory: fontconfig, face load, every glyph rendered) and later
// walks (glyphs cached). Reports the cost per glyph.
#include <benchmark/benchmark.h>

#include "board.h"
#include "board_fixture.h"
#include "freetype_glyph_source.h"
#include "render_text.h"

namespace glint {
namespace {

constexpr uint32_t kTextBytes = 2047;  // the largest comment file accepted

// 1023 different kanji (JIS rows 16 onwards) and a last single byte.
void FillText(DisplayState& d) {
    uint32_t n = 0;
    for (int j1 = 0x30; n + 1 < kTextBytes; ++j1)
        for (int j2 = 0x21; j2 <= 0x7E && n + 1 < kTextBytes; ++j2) {
            d.TextBuffer[n++] = static_cast<uint8_t>(((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0));
            d.TextBuffer[n++] =
                static_cast<uint8_t>(j2 + ((j1 & 1) ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E));
        }
    d.TextBuffer[n++] = 'A';
    d.TextLength = n;
}

constexpr double kGlyphs = (kTextBytes - 1) / 2 + 1;

void BM_RenderText32Cold(benchmark::State& state) {
    testing::BoardFixture b;
    for (auto _ : state) {
        FreeTypeGlyphSourceFactory factory;
        b.board.CreateFonts(factory);
        FillText(b.board.display);
        RenderText32(b.board);
        benchmark::DoNotOptimize(b.board.display.ColumnStore.data());
        b.board.fonts = BoardFonts{};
    }
    state.counters["per_glyph"] = benchmark::Counter(
        kGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderText32Cold)->Unit(benchmark::kMillisecond);

void BM_RenderText32Warm(benchmark::State& state) {
    testing::BoardFixture b;
    b.UseRealFonts();
    FillText(b.board.display);
    RenderText32(b.board);  // fills the glyph cache
    for (auto _ : state) {
        FillText(b.board.display);
        RenderText32(b.board);
        benchmark::DoNotOptimize(b.board.display.ColumnStore.data());
    }
    state.counters["per_glyph"] = benchmark::Counter(
        kGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderText32Warm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glint
