// Speed of the palette: loading the names resource at start-up (with the
// heap it keeps), one resize of the grid on the longest category (target:
// 5 ms), drawing the grid's cells after a resize, and one paint of a
// 1000-pixel preview.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "apps/palette/names/UnicodeNameLookup.h"
#include "apps/palette/window/CharacterDisplay.h"
#include "apps/palette/window/MainFrame.h"
#include "bench/report/BenchReport.h"
#include "testing/private_display.h"

namespace {

const std::string kNames = std::string(PALETTE_RESOURCES) + "/unicode_names.dat.z";

void BM_LoadNames(benchmark::State& state) {
  std::size_t names = 0;
  for (auto _ : state) {
    velmor::palette::UnicodeNameLookup lookup;
    benchmark::DoNotOptimize(lookup.initialize(kNames));
    names = lookup.size();
  }
  // The heap a loaded table keeps, measured once outside the timing.
  const std::size_t before = mallinfo2().uordblks;
  auto kept = std::make_unique<velmor::palette::UnicodeNameLookup>();
  kept->initialize(kNames);
  const std::size_t after = mallinfo2().uordblks;
  state.counters["names"] = static_cast<double>(names);
  state.counters["heap_MB"] = static_cast<double>(after - before) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadNames)->Unit(benchmark::kMillisecond);

velmor::palette::MainFrame* g_frame = nullptr;

void BM_GridResize(benchmark::State& state) {
  g_frame->categoryList()->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // Tamili & Brahmi
  wxTheApp->ProcessPendingEvents();
  int step = 0, changed = 0, last = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g_frame->SetClientSize(700 + (step++ % 2) * 160, 600);
    state.ResumeTiming();
    g_frame->ResizeGrid();
    g_frame->grid()->Update();
    state.PauseTiming();
    changed += g_frame->grid()->GetColSize(0) != last;
    last = g_frame->grid()->GetColSize(0);
    state.ResumeTiming();
  }
  // The share of resizes that changed the cells (1: every one).
  state.counters["changed"] = static_cast<double>(changed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GridResize)->Unit(benchmark::kMillisecond);

// Drawing every cell of the grid (Grantha, where the most characters do not
// fit their cells) after a resize, with the grid's own cell renderer (arg 0:
// the fitting renderer) or the toolkit's plain one (arg 1, for comparison).
// The second arg picks the sizes: 0 alternates between two widths, whose
// measurements are kept after the first; 1 takes a new width each time, so
// every size is one the renderer has not seen (a live resize).
void BM_GridCellsDraw(benchmark::State& state) {
  g_frame->categoryList()->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  wxTheApp->ProcessPendingEvents();
  wxGrid* grid = g_frame->grid();
  wxGridCellRenderer* renderer = state.range(0) == 0 ? grid->GetDefaultRenderer() : new wxGridCellStringRenderer;
  wxBitmap bitmap(1200, 1400);
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int width = state.range(1) == 0 ? 700 + (step % 2) * 160 : 900 - step * 4;
    ++step;
    g_frame->SetClientSize(width, 600);
    g_frame->ResizeGrid();
    state.ResumeTiming();
    wxMemoryDC dc(bitmap);
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
      for (int col = 0; col < grid->GetNumberCols(); ++col) {
        wxGridCellAttrPtr attr = grid->GetOrCreateCellAttrPtr(row, col);
        renderer->Draw(*grid, *attr, dc, grid->CellToRect(row, col), row, col, false);
      }
    }
  }
  if (state.range(0) != 0) renderer->DecRef();
  state.counters["cells"] = grid->GetNumberRows() * grid->GetNumberCols();
}
BENCHMARK(BM_GridCellsDraw)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridCellsDraw)->Args({0, 1})->Args({1, 1})->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_PreviewPaint1000(benchmark::State& state) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Preview");
  auto* display = new velmor::palette::CharacterDisplay(frame, wxID_ANY);
  display->SetCharacter(wxString::FromUTF8(state.range(0) == 0 ? "ஜ" : "\xF0\x91\x8C\x93"));
  wxBitmap bitmap(1000, 1000);
  for (auto _ : state) {
    wxMemoryDC dc(bitmap);
    display->Render(dc, wxSize(1000, 1000));
  }
  state.counters["points"] = display->font().GetPointSize();
  delete frame;
}
BENCHMARK(BM_PreviewPaint1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first paint at a size: each iteration paints a preview 3 pixels
// smaller than the last (from 1000 down), so the font sizes it measures and
// draws are new ones that no cache holds yet.
void BM_PreviewFirstPaintNear1000(benchmark::State& state) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Preview");
  auto* display = new velmor::palette::CharacterDisplay(frame, wxID_ANY);
  display->SetCharacter(wxString::FromUTF8("ஜ"));
  wxBitmap bitmap(1000, 1000);
  int side = 1000;
  for (auto _ : state) {
    wxMemoryDC dc(bitmap);
    display->Render(dc, wxSize(side, side));
    side -= 3;  // one point less each time, a size not painted before
  }
  delete frame;
}
BENCHMARK(BM_PreviewFirstPaintNear1000)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  velmor::testing::StartPrivateDisplay();
  setenv("VELMOR_RESOURCES_DIR", PALETTE_RESOURCES, 1);
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) {
    std::fprintf(stderr, "Cannot start the toolkit\n");
    return 1;
  }
  wxLog::SetLogLevel(wxLOG_Info);
  g_frame = new velmor::palette::MainFrame("Velmor Character Palette");
  g_frame->Show();
  wxTheApp->ProcessPendingEvents();
  velmor::bench::RunBenchmarks();
  delete g_frame;
  wxEntryCleanup();
  velmor::testing::StopPrivateDisplay();
  return 0;
}
