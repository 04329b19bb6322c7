// Cost of one full repaint of the panel into a window-sized framebuffer.
#include <benchmark/benchmark.h>

#include "board_fixture.h"
#include "panel_painter.h"
#include "sequencer.h"

static void BM_PaintPanel(benchmark::State& state) {
    glint::DisplayState d;
    for (uint32_t i = 0; i < 4096; ++i) d.ColumnStore[i] = static_cast<uint16_t>(i * 2654435761u);
    glint::PanelColours colours;
    glint::Framebuffer fb(1280, 1024);
    glint::PaintParams params{100, 100, glint::kWhite, true};
    for (auto _ : state) {
        glint::PaintPanel(d, colours, params, fb);
        benchmark::DoNotOptimize(fb.pixels.data());
        d.ScrollPos = (d.ScrollPos + 2) % 2048;
    }
}
BENCHMARK(BM_PaintPanel)->Unit(benchmark::kMicrosecond);

// One painted step of the normal-mode cycle: the sequencer's step (advance,
// loading the next item at an item's end) plus the repaint it asks for.
// RecordingHost logs every call: cleared each iteration so it stays small.
static void BM_SequencerStepAndPaint(benchmark::State& state) {
    glint::testing::BoardFixture fx;
    fx.UseRealFonts();
    glint::testing::WorkingFolder::Write("comment1.txt", "\x93\xC1\x94\x84\x93\xFA\x82\xC5\x82\xB7");
    glint::testing::WorkingFolder::Write("headline1.txt", "SALE");
    glint::testing::WorkingFolder::Write("comment_split1.txt", "ABCDEFGH");
    glint::testing::WorkingFolder::Write("animate1.ani", std::string(192 * 20, '\x5A'));
    fx.board.settings.CommentSelect = fx.board.settings.SplitSelect =
        fx.board.settings.AnimateSelect = "1000000000";
    fx.board.settings.commentList = fx.board.settings.splitList = fx.board.settings.animateList =
        glint::BuildSelectedItems("1000000000");
    glint::SequencerMachine machine(fx.board);
    machine.Start();
    glint::Framebuffer fb(1280, 1024);
    glint::PaintParams params{100, 100, glint::kWhite, true};
    for (auto _ : state) {
        benchmark::DoNotOptimize(machine.Step());
        glint::PaintPanel(fx.board.display, fx.board.colours, params, fb);
        fx.host.calls.clear();
    }
}
BENCHMARK(BM_SequencerStepAndPaint)->Unit(benchmark::kMicrosecond);
