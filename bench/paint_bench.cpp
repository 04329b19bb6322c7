// Cost of one full repaint of the panel into a window-sized framebuffer.
#include <benchmark/benchmark.h>

#include "panel_painter.h"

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
