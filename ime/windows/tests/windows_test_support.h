// What the windows' tests share: a candidate window model over the real
// surface, screens and shell, with its settings in memory, the Tamil words
// the pages are made of, and the count of the settings windows.
#pragma once

#include <wx/colour.h>
#include <wx/window.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ime/controller/CandidateWindow.h"
#include "ime/controller/PreferencesManager.h"
#include "ime/controller/SettingsStorage.h"
#include "ime/windows/AppShell.h"
#include "ime/windows/WxCandidateSurface.h"
#include "ime/windows/WxScreens.h"
#include "shared/text/StringConvert.h"
#include "testing/private_display.h"

// Colours in test failures as "rgba(r, g, b, a)".
inline void PrintTo(const wxColour& colour, std::ostream* os) {
  *os << colour.GetAsString(wxC2S_CSS_SYNTAX).utf8_str().data();
}

namespace velmor::ime::testing {

// The height of the tests' private screen: the input method places its windows
// in screen coordinates counted from the top.
inline constexpr int kScreenHeight = velmor::testing::kPrivateScreenHeight;

inline Prediction MakePrediction(const char* word, const char* annotation = "", bool userWord = false,
                                 float score = 1) {
  Prediction p;
  p.word = text::utf8ToUtf16(word);
  p.annotation = text::utf8ToUtf16(annotation);
  p.userWord = userWord;
  p.finalScore = score;
  return p;
}

// Seven words with their meanings (one without), the second a user's word.
inline std::vector<Prediction> TamilPredictions() {
  return {MakePrediction("வணக்கம்", "hello"), MakePrediction("நன்றி", "thanks", true),
          MakePrediction("தமிழ்", "Tamil"),  MakePrediction("க்ஷேத்திரம்", "temple town"),
          MakePrediction("கிருஷ்ணா"),        MakePrediction("பள்ளிக்கூடம்", "school"),
          MakePrediction("ஸ்ரீ", "Sri")};
}

// The settings windows of this process, leaving out those that an earlier
// test's shell has destroyed: wx deletes a destroyed top-level window when it
// is next idle and keeps it in wxTopLevelWindows until then, which on a busy
// machine can be after the next test has opened its own.
inline int SettingsWindowsAlive() {
  int alive = 0;
  for (wxWindow* window : wxTopLevelWindows)
    alive += window->GetLabel() == "Velmor Kivra Settings" && !wxPendingDelete.Member(window);
  return alive;
}

// Settings in memory that count their writes.
class CountingSettings final : public SettingsStorage {
 public:
  std::optional<SettingValue> get(std::string_view key) const override { return m_memory.get(key); }
  void set(std::string_view key, const SettingValue& value) override {
    writes.emplace_back(key);
    m_memory.set(key, value);
  }
  std::vector<std::string> writes;

 private:
  MemorySettingsStorage m_memory;
};

// The candidate window's model over the desktop's surface, screens and shell.
class CandidateWindowRig {
 public:
  explicit CandidateWindowRig(std::vector<std::pair<std::string, SettingValue>> stored = {}) {
    for (const auto& [key, value] : stored) settings.set(key, value);
    preferences = std::make_unique<PreferencesManager>(settings, changes);
    window = std::make_unique<CandidateWindow>(surface, screens, shell, *preferences);
    surface.attach(*window, *preferences);
    shell.attach(*preferences);
  }

  CountingSettings settings;
  PreferenceChanges changes;
  std::unique_ptr<PreferencesManager> preferences;
  WxScreens screens;
  AppShell shell;
  WxCandidateSurface surface;
  std::unique_ptr<CandidateWindow> window;
};

}  // namespace velmor::ime::testing
