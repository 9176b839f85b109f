// The help page in a view of the help window's size: opening it again with its first paint,
// and scrolling it step by step. CPU time is the process's, so that the page check on its
// helper thread counts too.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "htmlview.h"

namespace {

constexpr int ViewWidth = 423, ViewHeight = 310;

// The built help page with its pictures when the game folder has it, else its source.
std::string HelpPage() {
  std::string Built = KP_GAME_DIR "/help/help.html";
  if (std::filesystem::exists(Built)) return Built;
  return KP_SOURCE_DIR "/content/help/help.html";
}

struct TSurfaceFree {
  void operator()(SDL_Surface* S) const { SDL_FreeSurface(S); }
};

void BM_HelpNavigateAndFirstPaint(benchmark::State& State) {
  std::string Page = HelpPage();
  THtmlView View(nullptr);
  View.SetBounds(0, 0, ViewWidth, ViewHeight);
  std::unique_ptr<SDL_Surface, TSurfaceFree> Target(
      SDL_CreateRGBSurfaceWithFormat(0, ViewWidth, ViewHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  // The first opening: fonts found and opened, pictures decoded.
  View.Navigate(Page);
  View.PaintTo(Target.get(), 0, 0);
  for (auto _ : State) {
    View.Navigate(Page);
    View.PaintTo(Target.get(), 0, 0);
    benchmark::DoNotOptimize(Target->pixels);
  }
  State.SetLabel(Page);
}
BENCHMARK(BM_HelpNavigateAndFirstPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One wheel notch down the page and the redraw, through the whole page and back to the top.
void ScrollSteps(benchmark::State& State, THtmlView& View) {
  std::unique_ptr<SDL_Surface, TSurfaceFree> Target(
      SDL_CreateRGBSurfaceWithFormat(0, ViewWidth, ViewHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  View.PaintTo(Target.get(), 0, 0);
  int Steps = 0;
  for (auto _ : State) {
    int Next = View.ScrollTop() + THtmlView::WheelStep;
    View.SetScrollTop(Next > View.MaxScrollTop() ? 0 : Next);
    View.PaintTo(Target.get(), 0, 0);
    benchmark::DoNotOptimize(Target->pixels);
    ++Steps;
  }
  State.counters["page_height"] = View.ContentHeight();
}

void BM_HelpScrollStep(benchmark::State& State) {
  THtmlView View(nullptr);
  View.SetBounds(0, 0, ViewWidth, ViewHeight);
  View.Navigate(HelpPage());
  ScrollSteps(State, View);
}
BENCHMARK(BM_HelpScrollStep)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// A long page of text (about 200 KB), which is drawn a stretch at a time: the occasional
// step that draws the next stretch is part of the average.
void BM_LongPageScrollStep(benchmark::State& State) {
  std::string Html = "<html><body>";
  for (int I = 0; Html.size() < 200 * 1024; ++I)
    Html += "<p>Paragraph " + std::to_string(I) +
            ": the pieces sink one by one into the well, and every block " +
            "cleared warms the water a little more.</p>";
  Html += "</body></html>";
  std::string File = (std::filesystem::temp_directory_path() / "kp-htmlview-bench-long.html").string();
  {
    std::FILE* F = std::fopen(File.c_str(), "wb");
    std::fwrite(Html.data(), 1, Html.size(), F);
    std::fclose(F);
  }
  THtmlView View(nullptr);
  View.SetBounds(0, 0, ViewWidth, ViewHeight);
  View.Navigate(File);
  ScrollSteps(State, View);
  std::filesystem::remove(File);
}
BENCHMARK(BM_LongPageScrollStep)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
