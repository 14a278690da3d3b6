// kivra-candidates: shows the input method's candidate window with given
// words, in a given size, direction and theme, for screenshots; or writes
// the list as a PNG.
//
//   kivra-candidates [options] WORD[=ANNOTATION]...
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ime/controller/CandidateWindow.h"
#include "ime/controller/PreferencesManager.h"
#include "ime/windows/AppShell.h"
#include "ime/windows/CandidateListView.h"
#include "ime/windows/WxCandidateSurface.h"
#include "ime/windows/WxScreens.h"
#include "shared/app/AppLogging.h"
#include "shared/text/StringConvert.h"

namespace {

using namespace velmor::ime;

constexpr char kUsage[] =
    "Usage: kivra-candidates [options] WORD[=ANNOTATION]...\n"
    "Shows the input method's candidate window with the words (at most seven, five\n"
    "to a page, as the input method takes them), until it is interrupted.\n"
    "\n"
    "Options:\n"
    "  --size regular|medium|large   the candidate window size (default regular)\n"
    "  --vertical                    a vertical list (default horizontal)\n"
    "  --annotations                 show the annotations\n"
    "  --theme light|dark|system     the app theme (default system)\n"
    "  --user N[,N...]               the words at these positions (from 1) are\n"
    "                                the user's own\n"
    "  --select N                    select the Nth candidate of the list\n"
    "  --at X,Y                      the window's top-left corner, from the\n"
    "                                desktop's top-left corner (default 100,100)\n"
    "  --seconds N                   close after N seconds\n"
    "  --png FILE                    write the list as a PNG and exit\n"
    "  -h, --help                    print this help\n";

// What the command line asked for. The zero and empty defaults mean "not asked": no selection
// steps, no time limit, no PNG. `userWords` holds positions counted from 1, as typed, and
// `settings` keeps the order of the command line, in which OnInit() stores them.
struct Options {
  std::vector<std::pair<std::string, SettingValue>> settings;
  std::vector<Prediction> words;
  std::set<int> userWords;
  int select = 0;
  double x = 100, y = 100;
  int seconds = 0;
  std::string png;
};

std::optional<int> Number(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number from 0 to 100000: "12x", "-1" and an empty text are refused,
  // and so is a value too large for a long, which strtol turns into LONG_MAX. The upper limit also
  // keeps the seconds, times 1000 for the timer, within an int.
  if (text.empty() || *end || value < 0 || value > 100000) return std::nullopt;
  return static_cast<int>(value);
}

// The options, or none (with the reason in `error`).
std::optional<Options> Parse(int argc, char** argv, std::string& error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the option's value and moves `i` past it. It does so even when
    // that argument looks like an option: "--png --vertical" names a file "--vertical".
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--vertical") {
      options.settings.emplace_back(kShowSuggestionsVerticallyKey, true);
    } else if (arg == "--annotations") {
      options.settings.emplace_back(kShowAnnotationsKey, true);
    } else if (arg == "--size" || arg == "--theme") {
      const std::optional<std::string> text = value();
      const bool known = text && (arg == "--size" ? CandidateWindowSizeFromRaw(*text).has_value()
                                                  : AppThemeFromRaw(*text).has_value());
      // The comma operator sets the reason first and then returns nothing; the other refusals
      // below work the same way.
      if (!known) return error = arg + " needs one of the listed values", std::nullopt;
      options.settings.emplace_back(arg == "--size" ? kCandidateWindowSizeKey : kAppThemeKey, *text);
    } else if (arg == "--user") {
      const std::optional<std::string> list = value();
      if (!list) return error = "--user needs positions", std::nullopt;
      // For "1,3" the pieces start at 0 and 2, and the next start, 4, lies past the size of 3 and
      // ends the loop. Because a start equal to the size still counts, an empty list or a trailing
      // comma gives an empty piece, which Number() refuses.
      for (std::size_t start = 0; start <= list->size();) {
        const std::size_t comma = std::min(list->find(',', start), list->size());
        const std::optional<int> n = Number(list->substr(start, comma - start));
        if (!n) return error = "--user needs positions such as 1,3", std::nullopt;
        options.userWords.insert(*n);
        start = comma + 1;
      }
    } else if (arg == "--select" || arg == "--seconds") {
      const std::optional<std::string> text = value();
      const std::optional<int> n = text ? Number(*text) : std::nullopt;
      if (!n) return error = arg + " needs a number", std::nullopt;
      (arg == "--select" ? options.select : options.seconds) = *n;
    } else if (arg == "--at") {
      const std::optional<std::string> text = value();
      // Without a value or a comma both numbers stay empty and the check below refuses them
      // together.
      const std::size_t comma = text ? text->find(',') : std::string::npos;
      const std::optional<int> x = comma != std::string::npos ? Number(text->substr(0, comma)) : std::nullopt;
      const std::optional<int> y = comma != std::string::npos ? Number(text->substr(comma + 1)) : std::nullopt;
      if (!x || !y) return error = "--at needs X,Y", std::nullopt;
      options.x = *x;
      options.y = *y;
    } else if (arg == "--png") {
      const std::optional<std::string> file = value();
      if (!file) return error = "--png needs a file", std::nullopt;
      options.png = *file;
    } else if (arg.starts_with("-")) {
      return error = "unknown option " + arg, std::nullopt;
    } else {
      // Only the first "=" separates: "a=b=c" is the word "a" with the annotation "b=c".
      const std::size_t equals = arg.find('=');
      Prediction word;
      try {
        word.word = velmor::text::utf8ToUtf16(arg.substr(0, equals));
        if (equals != std::string::npos) word.annotation = velmor::text::utf8ToUtf16(arg.substr(equals + 1));
      } catch (const std::exception&) {
        return error = "a word is not UTF-8 text", std::nullopt;
      }
      word.finalScore = 1;
      options.words.push_back(std::move(word));
    }
  }
  // Done after the loop because --user may come before the words it counts. Positions outside the
  // list, 0 included, are passed over without an error.
  for (int position : options.userWords)
    if (position >= 1 && position <= static_cast<int>(options.words.size()))
      options.words[position - 1].userWord = true;
  if (options.words.empty()) return error = "no words given", std::nullopt;
  return options;
}

// The list as the window shows it, on a transparent background.
bool WritePng(CandidateListView& view, const std::string& file) {
  // The layout's size can be fractional; rounding up keeps the last column and row, so a width of
  // 120.2 gives 121 pixels.
  const Size size = view.layout().size;
  wxImage image(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
  image.InitAlpha();
  // Alpha 0 everywhere, so that only what the view draws becomes visible.
  std::fill_n(image.GetAlpha(), image.GetWidth() * image.GetHeight(), 0);
  wxBitmap bitmap(image, 32);
  {
    // The inner block matters: the context must go first, finishing its drawing, and then the DC,
    // releasing the bitmap, before the bitmap is converted below. Declaring them in this order
    // gives that order of destruction.
    wxMemoryDC dc(bitmap);
    std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
    view.render(*context);
  }
  // Saving fails without a PNG handler. wxImage takes ownership of the one added here.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  return bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
}

class DemoApp : public wxApp {
 public:
  explicit DemoApp(Options options) : m_options(std::move(options)) {}

  bool OnInit() override {
    velmor::app::InstallLogTarget("kivra-candidates");
    // The settings go in before the PreferencesManager is built over them, so the chosen size,
    // direction and theme are there from the start.
    for (const auto& [key, value] : m_options.settings) m_settings.set(key, value);
    m_preferences = std::make_unique<PreferencesManager>(m_settings, m_changes);
    m_shell = std::make_unique<AppShell>();
    m_surface = std::make_unique<WxCandidateSurface>();
    m_window = std::make_unique<CandidateWindow>(*m_surface, m_screens, *m_shell, *m_preferences);
    // The window is built from the surface, yet the surface needs the window too; attach() closes
    // that circle once both exist. It has to come before the candidates are set.
    m_surface->attach(*m_window, *m_preferences);
    m_shell->attach(*m_preferences);
    // The caret's line 20 high, its bottom 4 above the window.
    const Point topLeft = WxScreens::TopLeftFromTopDown({m_options.x, m_options.y});
    m_window->setCandidates(m_options.words, topLeft, 20);
    // One step per count, so "--select 3" steps three times and 0 leaves the selection as
    // setCandidates() made it.
    for (int i = 0; i < m_options.select; ++i) m_window->selectNextCandidate();
    if (!m_options.png.empty()) {
      // Also after a failed write OnInit() returns true: false would make wxEntry stop without
      // calling OnRun(), which hands back this exit code, or OnExit(), which takes the windows
      // down.
      m_exitCode = WritePng(*m_surface->listView(), m_options.png) ? 0 : 1;
      if (m_exitCode) std::fprintf(stderr, "kivra-candidates: cannot write %s\n", m_options.png.c_str());
      return true;
    }
    if (m_options.seconds > 0) {
      m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ExitMainLoop(); });
      m_timer.StartOnce(m_options.seconds * 1000);
    }
    return true;
  }
  // With a result from the PNG the main loop is never entered; otherwise it runs until the timer
  // or an interruption ends it.
  int OnRun() override { return m_exitCode >= 0 ? m_exitCode : wxApp::OnRun(); }
  int OnExit() override {
    // The windows go while the toolkit still runs.
    m_window.reset();
    // The window was built from the surface and the shell, so it goes before them.
    m_surface.reset();
    m_shell.reset();
    return wxApp::OnExit();
  }

 private:
  Options m_options;
  // Members are destroyed in reverse order, so the settings and changes, declared before the
  // preferences made from them, outlive them.
  MemorySettingsStorage m_settings;
  PreferenceChanges m_changes;
  std::unique_ptr<PreferencesManager> m_preferences;
  WxScreens m_screens;
  std::unique_ptr<AppShell> m_shell;
  std::unique_ptr<WxCandidateSurface> m_surface;
  std::unique_ptr<CandidateWindow> m_window;
  wxTimer m_timer;
  // -1 while there is no result; 0 or 1 once a PNG was written or failed.
  int m_exitCode = -1;
};

}  // namespace

int main(int argc, char** argv) {
  // Looked for before any parsing, so help is printed even beside options that Parse() would
  // refuse.
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "-h" || std::string(argv[i]) == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  std::string error;
  std::optional<Options> options = Parse(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "kivra-candidates: %s\n\n%s", error.c_str(), kUsage);
    // 2 stands for a wrong command line, apart from the 1 of a PNG that could not be written.
    return 2;
  }
  velmor::app::PrepareToolkit();
  // wxWidgets owns the app object from here on and deletes it.
  wxApp::SetInstance(new DemoApp(std::move(*options)));
  // The toolkit gets the program name alone, since the options are already parsed and it must not
  // take them for its own. The array ends with a null pointer as argv does.
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  return wxEntry(wxArgc, wxArgv);
}
