// SPDX-License-Identifier: MIT
// What painting the panel costs: a full frame into a window-sized framebuffer,
// one scroll step of the demo comment that draws only the changed cells (at
// the fixed size and fitted to a 4K window),
// and one sequencer step with each kind of repaint, with and without the
// panel mirrored to LED receivers that are not there. The reference is a plain
// copy of a whole 1007 x 768 panel, the least a full repaint could cost.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "board_fixture.h"
#include "comment_display.h"
#include "dot_sprites.h"
#include "led_output_sender.h"
#include "panel_canvas.h"
#include "panel_painter.h"
#include "sequencer.h"

namespace {

constexpr int kWindowWidth = 1280, kWindowHeight = 1024;
const glint::PaintParams kParams{7, 0, glint::kWhite, true};
constexpr int kNobodyListens = 9;  // the discard port: no service runs it here

std::string DemoFile(const char* name) {
    std::ifstream in(std::string(GLINT_SOURCE_DIR) + "/demo/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void BM_BlitWholePanel(benchmark::State& state) {
    glint::Framebuffer panel(glint::kPanelWidthPx, glint::kPanelHeightPx, 0x123456);
    glint::Framebuffer window(kWindowWidth, kWindowHeight);
    for (auto _ : state) {
        for (int y = 0; y < panel.height; ++y)
            std::memcpy(&window.pixels[size_t(y) * window.width + 7],
                        &panel.pixels[size_t(y) * panel.width], size_t(panel.width) * 4);
        benchmark::DoNotOptimize(window.pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitWholePanel)->Unit(benchmark::kMicrosecond);

void BM_PaintPanelFullFrame(benchmark::State& state) {
    glint::DisplayState d;
    for (uint32_t i = 0; i < 4096; ++i) d.ColumnStore[i] = static_cast<uint16_t>(i * 2654435761u);
    glint::PanelColours colours;
    glint::Framebuffer fb(kWindowWidth, kWindowHeight);
    for (auto _ : state) {
        glint::PaintPanel(d, colours, kParams, fb);
        benchmark::DoNotOptimize(fb.pixels.data());
        d.ScrollPos = (d.ScrollPos + 2) % 2048;
    }
}
BENCHMARK(BM_PaintPanelFullFrame)->Unit(benchmark::kMicrosecond);

// The demo's first comment scrolling one column per step through its whole
// length, on the fixed panel in a 1280 x 1024 window (arg 0) or fitted to a
// 3840 x 2160 one (arg 1). Only the dots that changed are drawn: the record
// brought up to date and, for Qt's paint, the changed rectangles drawn from
// the cells' pictures into a window-sized image (`draw`), or the record alone
// (what the X11 path does in the program; the server copies the pictures).
// Reports the changed cells, pixels and rectangles per step.
void PaintScrollStep(benchmark::State& state, bool draw) {
    const bool fit = state.range(0) == 1;
    const int width = fit ? 3840 : kWindowWidth, height = fit ? 2160 : kWindowHeight;
    const glint::PanelGeometry g =
        fit ? glint::FittedPanelGeometry(width, height) : glint::FixedPanelGeometry();
    glint::PaintParams params = kParams;
    params.geometry = &g;
    if (fit) params.originX = (width - g.width) / 2, params.originY = (height - g.height) / 2;
    glint::testing::BoardFixture fx;
    fx.UseRealFonts();
    glint::StartCommentText(fx.board, DemoFile("comment1.txt"));
    glint::DisplayState& d = fx.board.display;
    const uint32_t end = glint::CommentScrollEnd(d);
    glint::PanelCanvas canvas;
    glint::DotSprites sprites;
    glint::Framebuffer window(draw ? width : 0, draw ? height : 0);
    glint::PixelTarget target{window.pixels.data(), size_t(window.width), 0, 0,
                              window.width,         window.height};
    canvas.Resize(width, height);
    canvas.Update(d, fx.board.colours, params);
    double pixels = 0, rects = 0, cells = 0;
    for (auto _ : state) {
        d.ScrollPos =
            d.ScrollPos + glint::kCommentStep >= end ? 0 : d.ScrollPos + glint::kCommentStep;
        const glint::PanelChanges& changes = canvas.Update(d, fx.board.colours, params);
        cells += double(changes.cells.size());
        for (const glint::PixelRect& r : changes.rects) {
            if (draw) canvas.Draw(target, r, sprites);
            pixels += double(r.width) * r.height;
            ++rects;
        }
        benchmark::DoNotOptimize(window.pixels.data());
    }
    state.counters["cells_per_step"] =
        benchmark::Counter(cells, benchmark::Counter::kAvgIterations);
    state.counters["px_per_step"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    state.counters["rects_per_step"] =
        benchmark::Counter(rects, benchmark::Counter::kAvgIterations);
}
void BM_PaintScrollStep(benchmark::State& state) { PaintScrollStep(state, true); }
void BM_ScrollStepCellsOnly(benchmark::State& state) { PaintScrollStep(state, false); }
BENCHMARK(BM_PaintScrollStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollStepCellsOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One painted step of the normal-mode cycle on the demo's items: the
// sequencer's step (advance, loading the next item at an item's end) plus the
// repaint it asks for, drawn as the window draws it (changed cells) or as it
// drew it before (the whole panel). With `ledOutput` the step's frame also
// goes to a DDP and a FlaschenTaschen receiver that is not there (a loopback
// port nobody listens on: the datagrams really leave, nothing answers).
// RecordingHost logs every call: cleared each iteration so it stays small.
enum class Repaint { ChangedCells, WholePanel };
void SequencerStep(benchmark::State& state, Repaint repaint, bool ledOutput) {
    static int argc = 1;
    static char appName[] = "bench_paint";
    static char* argv[] = {appName, nullptr};
    static QCoreApplication app(argc, argv);  // the sender's socket and timer
    glint::testing::BoardFixture fx;
    fx.UseRealFonts();
    for (const char* name : {"comment1.txt", "headline1.txt", "comment_split1.txt", "animate1.ani"})
        glint::testing::WorkingFolder::Write(name, DemoFile(name));
    glint::DisplaySettings& s = fx.board.settings;
    s.CommentSelect = s.SplitSelect = s.AnimateSelect = "1000000000";
    s.commentList = s.splitList = s.animateList = glint::BuildSelectedItems("1000000000");
    glint::SequencerMachine machine(fx.board);
    machine.Start();
    glint::Framebuffer fb(kWindowWidth, kWindowHeight);
    glint::PanelCanvas canvas;
    canvas.Resize(kWindowWidth, kWindowHeight);
    glint::OutputSettings output;
    if (ledOutput) {
        output.DdpHost = output.FlaschenHost = "127.0.0.1";
        output.DdpPort = output.FlaschenPort = kNobodyListens;
    }
    glint::LedOutputSender sender(output);
    for (auto _ : state) {
        benchmark::DoNotOptimize(machine.Step());
        if (repaint == Repaint::WholePanel) {
            glint::PaintPanel(fx.board.display, fx.board.colours, kParams, fb);
        } else {
            benchmark::DoNotOptimize(canvas.Update(fx.board.display, fx.board.colours, kParams));
        }
        sender.PanelPainted(fx.board.display, fx.board.colours, kParams);
        QCoreApplication::processEvents();  // where the window's event loop sends
        fx.host.calls.clear();
    }
}
void BM_SequencerStepChangedCells(benchmark::State& state) {
    SequencerStep(state, Repaint::ChangedCells, false);
}
void BM_SequencerStepWholePanel(benchmark::State& state) {
    SequencerStep(state, Repaint::WholePanel, false);
}
void BM_SequencerStepLedOutputUnreachable(benchmark::State& state) {
    SequencerStep(state, Repaint::ChangedCells, true);
}
BENCHMARK(BM_SequencerStepChangedCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SequencerStepWholePanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SequencerStepLedOutputUnreachable)->Unit(benchmark::kMicrosecond);

}  // namespace
