// Typing as a person does: xdotool presses keys on the X server, a GTK text
// window whose input module is IBus hands them to the private session's
// IBus, and the engine's words come back into the window's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "ime/controller/PreferenceKeys.h"
#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "ime/ibus/tests/typing_window.h"
#include "ime/services/InputMethodPreferences.h"
#include "platform/preferences_suite.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/window_manager.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {
namespace {

using velmor::testing::ChildProgram;

// The last screen rectangle of the shown word's line the GTK 4 typing window
// reported ("preedit-line: X Y WIDTH HEIGHT").
std::optional<velmor::testing::x11::ScreenRect> ReportedPreeditLine(const std::string& output) {
  const std::string key = "preedit-line: ";
  const std::size_t at = output.rfind(key);
  if (at == std::string::npos) return std::nullopt;
  velmor::testing::x11::ScreenRect line;
  if (std::sscanf(output.c_str() + at + key.size(), "%d %d %d %d", &line.x, &line.y, &line.width, &line.height) != 4)
    return std::nullopt;
  return line;
}

// The pixels of the rectangle that show ink: darker than mid-grey on a white
// document (lighter on a black one).
int InkIn(const velmor::testing::x11::ScreenRect& rect, bool darkDocument) {
  const velmor::testing::x11::ScreenImage image = velmor::testing::x11::Grab(rect);
  int count = 0;
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    const int brightest = std::max({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]});
    const int darkest = std::min({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]});
    count += darkDocument ? darkest > 128 : brightest < 128;
  }
  return count;
}

bool Overlap(const velmor::testing::x11::ScreenRect& a, const velmor::testing::x11::ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The part of the rectangle that lies on the screen.
velmor::testing::x11::ScreenRect OnScreen(const velmor::testing::x11::ScreenRect& rect) {
  const velmor::testing::x11::ScreenRect screen = velmor::testing::x11::ScreenSize();
  const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
  const int right = std::min(rect.x + rect.width, screen.width), bottom = std::min(rect.y + rect.height, screen.height);
  return {left, top, std::max(right - left, 1), std::max(bottom - top, 1)};
}

TEST(GtkTyping, TamilTypedIntoAGtkTextWindowThroughIbus) {
  PrivateIbusSession session({BuildComponentFolder()}, {{"GTK_IM_MODULE", "ibus"}, {"LANG", "C.UTF-8"}});
  ASSERT_TRUE(session.started()) << session.log();
  ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();

  ChildProgram window(TypingWindowProgram(), {"--report"});
  const std::string id = FocusWindowOf(window);
  ASSERT_FALSE(id.empty());

  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nandri"}));
  ASSERT_TRUE(window.WaitForOutput("preedit: நன்றி\n")) << window.Output() << session.log();
  velmor::testing::RunEventLoopFor(300);
  const auto screenshot = velmor::testing::SaveScreenScreenshot();
  EXPECT_TRUE(std::filesystem::exists(screenshot));

  ASSERT_TRUE(Xdotool({"key", "space"}));
  ASSERT_TRUE(window.WaitForOutput("text: நன்றி \n")) << window.Output();

  // Return ends the next word and reaches the window as a new line.
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nan"}));
  ASSERT_TRUE(window.WaitForOutput("preedit: நன்\n")) << window.Output();
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(window.WaitForOutput("text: நன்றி நன்\\n\n")) << window.Output();

  // A click into the text ends the word where it is, once.
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "kadal"}));
  ASSERT_TRUE(window.WaitForOutput("preedit: கடல்\n")) << window.Output();
  ASSERT_TRUE(Xdotool({"mousemove", "--window", id, "300", "200", "click", "1"}));
  ASSERT_TRUE(window.WaitForOutput("text: நன்றி நன்\\nகடல்\n")) << window.Output();
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nan"}));
  ASSERT_TRUE(window.WaitForOutput("preedit: நன்\n")) << window.Output();
  EXPECT_EQ(window.Output().find("கடல்கடல்"), std::string::npos) << window.Output();
}

// A one-line field (a GtkEntry) in GTK 3 and GTK 4, each reporting its
// text, the shown word and what it shows.
struct OneLineField {
  const char* name;
  std::filesystem::path (*program)();
  std::vector<std::string> arguments;
  const char* title;
};

void PrintTo(const OneLineField& field, std::ostream* os) { *os << field.name; }

class GtkOneLineField : public ::testing::TestWithParam<OneLineField> {
 protected:
  // The engine's debug log tells when it has handled a key and when a
  // context loses the focus.
  PrivateIbusSession m_session{
      {BuildComponentFolder()},
      {{"GTK_IM_MODULE", "ibus"}, {"LANG", "C.UTF-8"}, {"VELMOR_DEBUG", "1"}, {"VELMOR_LOG_STDERR", "1"}}};
  // IBus's own context, which has the focus while no window's has it.
  std::string m_standIn = FocusedInputContext();
  // The field's context, once startField has it.
  std::string m_fieldContext;

  // Starts the field's program, focuses its window (framed by the window
  // manager, if one runs) and waits until the engine serves it: GTK 4's
  // input module joins IBus once the window has the focus, and keys before
  // that would reach the field itself.
  std::unique_ptr<ChildProgram> startField() {
    const std::string before = FocusedInputContext();  // another window's, or IBus's stand-in
    auto field = std::make_unique<ChildProgram>(GetParam().program(), GetParam().arguments);
    if (!field->WaitForOutput("ready: ")) {
      ADD_FAILURE() << "the window did not come up: " << field->Errors();
      return nullptr;
    }
    const bool managed = velmor::testing::x11::WindowManagerRunning();
    std::optional<unsigned long> id;
    if (!velmor::testing::PollUntil([&] {
          if (managed) {
            id = velmor::testing::x11::ManagedWindowOf(field->Pid(), GetParam().title);
          } else if (const auto shown = velmor::testing::x11::FindTopLevelWindowOf(field->Pid())) {
            id = shown->id;
          }
          return id.has_value();
        })) {
      ADD_FAILURE() << "the window is not shown";
      return nullptr;
    }
    EXPECT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(*id)}));
    // The field's own context has the focus, and the engine has its caret.
    std::string context;
    const bool served = velmor::testing::PollUntil([&] {
      context = FocusedInputContext();
      if (context.empty() || context == before || context == m_standIn) return false;
      const std::string log = m_session.log();
      const std::size_t focus = log.find("IBus focus in " + context + " ");
      return focus != std::string::npos && log.find("IBus caret ", focus) != std::string::npos;
    });
    EXPECT_TRUE(served) << context << "\n" << m_session.log() << field->Errors();
    m_fieldContext = context;
    if (!served) return nullptr;
    if (!WaitUntilKeysReachTheEngine(m_session)) {
      ADD_FAILURE() << "no key reaches the engine\n" << m_session.log() << field->Output();
      return nullptr;
    }
    return field;
  }
};

// Return ends the word as typed, then activates the field; no line end
// reaches its text.
TEST_P(GtkOneLineField, ReturnEndsTheWordWithoutALineEnd) {
  ASSERT_TRUE(m_session.started()) << m_session.log();
  ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << m_session.log();
  const std::unique_ptr<ChildProgram> window = startField();
  ASSERT_TRUE(window);

  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nandri"}));
  ASSERT_TRUE(window->WaitForOutput("preedit: நன்றி\n")) << window->Output() << m_session.log();
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(window->WaitForOutput("activate: \n")) << window->Output() << m_session.log();
  EXPECT_EQ(LastReported(window->Output(), "text"), "நன்றி") << window->Output();
  EXPECT_EQ(window->Output().find("\\n"), std::string::npos) << window->Output();
}

// A one-line field does not tell the input method that it has acted on
// Return (it neither resets nor changes its text): the words typed after
// Return are shown after the field's text while the engine awaits it. A
// click into another window a moment later ends them there: the field's
// text holds every word once, and from the moment it showed them all the
// field never shows one of them missing or twice, also a while after the click
// (when the engine's awaiting of the field would have run out).
TEST_P(GtkOneLineField, WordsTypedAfterReturnGoInOnceWhenTheFocusLeaves) {
  // Under a window manager, which gives the focus to the window clicked.
  velmor::testing::WindowManager windowManager;
  ASSERT_TRUE(windowManager.Running());
  ASSERT_TRUE(m_session.started()) << m_session.log();
  ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << m_session.log();
  ChildProgram other(TypingWindowProgram(), {"--report"});
  ASSERT_TRUE(other.WaitForOutput("ready: ")) << other.Errors();
  std::optional<unsigned long> otherWindow;
  ASSERT_TRUE(velmor::testing::PollUntil([&] {
    return (otherWindow = velmor::testing::x11::ManagedWindowOf(other.Pid(), "Velmor Kivra typing")).has_value();
  }));
  const std::unique_ptr<ChildProgram> window = startField();
  ASSERT_TRUE(window);

  const std::string all = "நன்றிகடல் அம்ம ";
  std::vector<std::string> keys = {"key", "--delay", "60"};
  for (const char c : std::string("nandri\nkadal amma "))
    keys.push_back(c == '\n' ? "Return" : c == ' ' ? "space" : std::string(1, c));
  ASSERT_TRUE(Xdotool(keys));
  // Once the field shows every word (on a busy machine, a click before
  // that leaves out letters not shown yet), and a moment later, as a
  // person's click comes.
  ASSERT_TRUE(window->WaitForOutput("shown: " + all + "\n")) << window->Output() << m_session.log();
  velmor::testing::RunEventLoopFor(300);
  ASSERT_TRUE(Xdotool({"mousemove", "--window", std::to_string(*otherWindow), "40", "30", "click", "1"}));
  ASSERT_TRUE(velmor::testing::PollUntil([&] {
    return m_session.log().find("IBus focus out " + m_fieldContext + "\n") != std::string::npos;
  })) << m_session.log();
  EXPECT_TRUE(window->WaitForOutput("text: " + all + "\n")) << window->Output() << m_session.log();
  // A while after the click: nothing comes back, nothing goes in again.
  velmor::testing::RunEventLoopFor(3000);
  velmor::testing::SaveScreenScreenshot(std::string("GtkOneLineField.AfterTheClick.") + GetParam().name);

  const std::string output = window->Output();
  EXPECT_EQ(LastReported(output, "text"), all) << output << m_session.log();
  EXPECT_EQ(LastReported(output, "shown"), all) << output;
  // What the field showed, from the first time it showed every word.
  std::istringstream lines(output);
  bool typed = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("shown: ")) continue;
    typed = typed || line == "shown: " + all;
    if (typed) {
      EXPECT_EQ(line, "shown: " + all) << output << m_session.log();
    }
  }
  // Nothing typed in the field reaches the window clicked.
  EXPECT_EQ(other.Output().find("text: "), std::string::npos) << other.Output() << output << m_session.log();
}

const OneLineField kOneLineFields[] = {
    {"Gtk3", TypingWindowProgram, {"--report", "--single-line"}, "Velmor Kivra typing"},
    {"Gtk4", TypingWindowGtk4, {"--single-line"}, "Velmor Kivra typing (GTK 4)"},
};

INSTANTIATE_TEST_SUITE_P(Clients, GtkOneLineField, ::testing::ValuesIn(kOneLineFields),
                         [](const ::testing::TestParamInfo<OneLineField>& info) { return info.param.name; });

// A key the engine passes on (Return, Backspace) goes back to GTK's text on
// GTK's own main loop, and GTK resets the input context once it has acted on
// it. On a busy machine the keys typed after it reach the engine before
// that: the texts the engine commits for them would reach the text before
// the line end, and the reset would come while their word is shown. Here the
// engine is held stopped while the key and the next letters are typed, as a
// busy machine holds it, and goes on once they have all been sent to it;
// the first round is the first Return of a fresh engine. Every letter must
// reach the text, after the key. A key such as an arrow ends the word being
// typed before the text's caret moves, the page keys turn the suggestions'
// page and leave the word where it is, and a click keeps the word.
// The window that has the focus as the engine starts (a person picks the
// input method with the text field focused, as after every login) is served
// as every other one, though IBus does not name its client to the engine.
// Qt's IBus plugin takes the keys the engine hands on itself; the click is
// left out there (Qt commits the shown word on a click and IBus commits it
// again, which lies outside the engine).
enum class Client { Gtk3, Gtk4, Qt5 };

struct LagCase {
  const char* name;
  Client client;
  bool firstWindow;   // the engine is picked while the window has the focus
  const char* click;  // the text after the last round's click: where the word goes (none: no click)
};

void PrintTo(const LagCase& c, std::ostream* os) { *os << c.name; }

class TypingWhileTheEngineLags : public ::testing::TestWithParam<LagCase> {};

TEST_P(TypingWhileTheEngineLags, KeysTypedAfterAKeyPassedOnKeepTheirPlace) {
  // The engine's debug log tells when it has handled a key.
  PrivateIbusSession session({BuildComponentFolder()}, {{"GTK_IM_MODULE", "ibus"},
                                                        {"QT_IM_MODULE", "ibus"},
                                                        {"QT_QPA_PLATFORM", "xcb"},
                                                        {"LANG", "C.UTF-8"},
                                                        {"VELMOR_DEBUG", "1"},
                                                        {"VELMOR_LOG_STDERR", "1"}});
  ASSERT_TRUE(session.started()) << session.log();
  const bool firstWindow = GetParam().firstWindow;
  const std::string standIn = FocusedInputContext();  // IBus's own, with no window yet
  if (!firstWindow) {
    ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();
  }
  const Client client = GetParam().client;
  ChildProgram window(client == Client::Gtk4  ? TypingWindowGtk4()
                      : client == Client::Qt5 ? TypingWindowQt5()
                                              : TypingWindowProgram(),
                      client == Client::Gtk3 ? std::vector<std::string>{"--report"} : std::vector<std::string>{});
  const std::string id = FocusWindowOf(window);
  ASSERT_FALSE(id.empty());
  if (firstWindow) {
    // Once the window's input module has joined IBus (a context has the
    // focus), the engine is picked for it.
    ASSERT_TRUE(velmor::testing::PollUntil([&] {
      const std::string focused = FocusedInputContext();
      return !focused.empty() && focused != standIn;
    })) << session.log();
    ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();
  }
  // GTK 4's and Qt's input modules join IBus once the window has the focus.
  ASSERT_TRUE(velmor::testing::PollUntil([&] { return session.log().find("IBus caret ") != std::string::npos; }))
      << session.log() << window.Output();
  const std::optional<std::size_t> ready = WaitUntilKeysReachTheEngine(session);
  ASSERT_TRUE(ready) << session.log() << window.Output();

  std::size_t keys = *ready;
  // The window shows the text: words the engine holds while the window has
  // not acted on a key passed on show at its end.
  const auto typed = [&](const std::string& text, std::size_t count) {
    keys += count;
    return velmor::testing::PollUntil([&] { return KeysHandled(session.log()) >= keys; }) &&
           velmor::testing::PollUntil([&] { return ShownText(window.Output()) == text; });
  };
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "vanakkam "}));
  ASSERT_TRUE(typed("வனக்கம் ", 9)) << window.Output() << session.log();

  const std::optional<pid_t> engine = session.engineProcess("VelmorKivra");
  ASSERT_TRUE(engine.has_value()) << session.log();
  struct Round {
    const char* key;      // pressed while the engine is stopped
    const char* letters;  // typed then, after the key
    const char* after;    // typed once it goes on
    const char* text;     // the window's text at the end
  };
  const Round rounds[] = {
      // The reset after Return meets the word typed after it.
      {"Return", "kada", "l ", "வனக்கம் \\nகடல் "},
      // The word typed after Return is committed before GTK has the line end.
      {"Return", "amma ", "", "வனக்கம் \\nகடல் \\nஅம்ம "},
      // Backspace over the blank: the letters after it follow the word.
      {"BackSpace", "nan", " ", "வனக்கம் \\nகடல் \\nஅம்மநன் "},
      // Left over the blank: GTK steps from where it draws the caret, after
      // a word shown there.
      {"Left", "i ", "", "வனக்கம் \\nகடல் \\nஅம்மநன்இ  "},
  };
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.key + std::string(" ") + round.letters);
    // The letters typed once the engine goes on follow the others as a
    // person's do, without a pause: their xdotool starts while the engine
    // is stopped (on a busy machine starting it can take seconds, and a
    // pause of two seconds tells the engine that a context not yet known to
    // reset after the key never will).
    std::optional<velmor::testing::ChildProgram> after;
    {
      const StoppedProcess stopped(*engine);
      ASSERT_TRUE(stopped.stopped());
      ASSERT_TRUE(Xdotool({"key", round.key}));
      ASSERT_TRUE(Xdotool({"type", "--delay", "60", round.letters}));
      if (*round.after) {
        after.emplace(kXdotoolProgram, std::vector<std::string>{"sleep", "1", "type", "--delay", "60", round.after});
      }
      // The keys reach the engine's connection while it is stopped.
      velmor::testing::RunEventLoopFor(700);
    }
    if (after) {
      ASSERT_EQ(after->WaitForExit(), 0);
    }
    EXPECT_TRUE(typed(round.text, 1 + std::string(round.letters).size() + std::string(round.after).size()))
        << window.Output() << session.log();
  }
  velmor::testing::SaveScreenScreenshot(std::string("TypingWhileTheEngineLags.") + GetParam().name);

  // The page keys turn the suggestions' page: the word stays where it is
  // typed, and goes on.
  ASSERT_TRUE(velmor::testing::PollUntil([&] {
    return session.log().find("Predictor Initialized!") != std::string::npos;
  })) << session.log();
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "k"}));
  ASSERT_TRUE(Xdotool({"key", "--delay", "60", "Next", "Prior"}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "a "}));
  EXPECT_TRUE(typed("வனக்கம் \\nகடல் \\nஅம்மநன்இ க  ", 5)) << window.Output() << session.log();

  // An arrow ends the word before the caret moves over it (Escape first
  // hides the suggestions, among which it would choose).
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "kadal"}));
  ASSERT_TRUE(Xdotool({"key", "--delay", "60", "Escape", "Left"}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "a "}));
  // A click into the text keeps the word being typed: GTK 3 puts it where it
  // was, GTK 4 (which tells of the click only after moving the caret) where
  // the click put the caret, at the start of the first line here. (What the
  // engine may still hold for the window goes before the next word.)
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "nandri"}));
  ASSERT_TRUE(velmor::testing::PollUntil([&] { return KeysHandled(session.log()) >= keys + 9 + 6; })) << session.log();
  keys += 9 + 6;
  EXPECT_TRUE(window.WaitForOutput("text: வனக்கம் \\nகடல் \\nஅம்மநன்இ க கடஅ ல் \n")) << window.Output() << session.log();
  EXPECT_TRUE(velmor::testing::PollUntil([&] { return LastReported(window.Output(), "preedit") == "நன்றி"; }))
      << window.Output() << session.log();
  if (GetParam().click) {
    ASSERT_TRUE(Xdotool({"mousemove", "--window", id, "4", "4", "click", "1"}));
    EXPECT_TRUE(window.WaitForOutput(std::string("text: ") + GetParam().click + "\n"))
        << window.Output() << session.log();
    velmor::testing::SaveScreenScreenshot(std::string("TypingWhileTheEngineLags.") + GetParam().name + ".Click");
  }
  if (firstWindow) {
    // The engine served the window as it first had it, unnamed: no focus
    // came since.
    std::istringstream log(session.log());
    for (std::string line; std::getline(log, line);) EXPECT_EQ(line.find("IBus focus in /"), std::string::npos) << line;
  }
}

const LagCase kLagCases[] = {
    {"Gtk3", Client::Gtk3, false, "வனக்கம் \\nகடல் \\nஅம்மநன்இ க கடஅ நன்றில் "},
    {"Gtk4", Client::Gtk4, false, "நன்றிவனக்கம் \\nகடல் \\nஅம்மநன்இ க கடஅ ல் "},
    {"Qt5", Client::Qt5, false, nullptr},
    {"Gtk3FirstWindow", Client::Gtk3, true, "வனக்கம் \\nகடல் \\nஅம்மநன்இ க கடஅ நன்றில் "},
    {"Gtk4FirstWindow", Client::Gtk4, true, "நன்றிவனக்கம் \\nகடல் \\nஅம்மநன்இ க கடஅ ல் "},
    {"Qt5FirstWindow", Client::Qt5, true, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Clients, TypingWhileTheEngineLags, ::testing::ValuesIn(kLagCases),
                         [](const ::testing::TestParamInfo<LagCase>& info) { return info.param.name; });

TEST(GtkTyping, LeavingAFieldWhileATypewriterSignWaitsLeavesNoPlaceholder) {
  auto preferences = platform::PreferencesSuite::Open(kInputMethodPreferencesSuite);
  ASSERT_TRUE(preferences && preferences->Set("keyboardLayout", std::string("New Typewriter")));
  // The engine's debug log tells when it has handled a key.
  PrivateIbusSession session(
      {BuildComponentFolder()},
      {{"GTK_IM_MODULE", "ibus"}, {"LANG", "C.UTF-8"}, {"VELMOR_DEBUG", "1"}, {"VELMOR_LOG_STDERR", "1"}});
  ASSERT_TRUE(session.started()) << session.log();
  ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();

  ChildProgram first(TypingWindowProgram(), {"--report"});
  ChildProgram second(TypingWindowProgram(), {"--report"});
  ASSERT_TRUE(first.WaitForOutput("ready: ")) << first.Errors();
  ASSERT_TRUE(second.WaitForOutput("ready: ")) << second.Errors();
  std::optional<velmor::testing::x11::TopLevel> one, two;
  ASSERT_TRUE(velmor::testing::PollUntil([&] {
    one = velmor::testing::x11::FindTopLevelWindowOf(first.Pid());
    two = velmor::testing::x11::FindTopLevelWindowOf(second.Pid());
    return one && two;
  }));
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(one->id)}));

  // ம, then the sign ெ that waits for the consonant it comes before.
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "kb"}));
  ASSERT_TRUE(first.WaitForOutput("preedit: ம\n")) << first.Output() << session.log();
  ASSERT_TRUE(velmor::testing::PollUntil([&] { return session.log().find("IBus key 98 ") != std::string::npos; }))
      << session.log();
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(two->id)}));
  ASSERT_TRUE(first.WaitForOutput("text: ம\n")) << first.Output() << session.log();
  EXPECT_EQ(first.Output().find("\u200B"), std::string::npos) << first.Output();
  EXPECT_EQ(first.Output().find("\u0BC6"), std::string::npos) << first.Output();
  EXPECT_EQ(second.Output().find("text: "), std::string::npos) << second.Output();
  preferences->Remove("keyboardLayout");
}

// GTK 4 tells the input method a caret as tall as its whole window, its top
// off by a title bar's height: the candidate window still goes below the
// line being typed, under a window manager (which frames the typing window)
// or without one, with a large font or GTK's own, in a window with GTK's
// header bar, on a white document in the light theme and on a black one in
// the dark theme. Read from the screen: the word's pixels are the same with
// the window shown as with it hidden, and the window lies below the line.
struct Gtk4Case {
  const char* name;
  bool windowManager;
  std::vector<std::string> arguments;
  const char* theme = nullptr;  // the candidate window's theme ("AppTheme"), if not the desktop's
};

void PrintTo(const Gtk4Case& c, std::ostream* os) { *os << c.name; }

class Gtk4Typing : public ::testing::TestWithParam<Gtk4Case> {};

TEST_P(Gtk4Typing, TheCandidateWindowLeavesTheTypedWordUncovered) {
  auto preferences = platform::PreferencesSuite::Open(kInputMethodPreferencesSuite);
  ASSERT_TRUE(preferences);
  if (GetParam().theme) {
    ASSERT_TRUE(preferences->Set(kAppThemeKey, std::string(GetParam().theme)));
  }
  struct Restore {
    platform::PreferencesSuite& preferences;
    ~Restore() { preferences.Remove(kAppThemeKey); }
  } restore{*preferences};
  std::optional<velmor::testing::WindowManager> windowManager;
  if (GetParam().windowManager) {
    windowManager.emplace();
    ASSERT_TRUE(windowManager->Running());
  }
  PrivateIbusSession session({BuildComponentFolder()},
                             {{"GTK_IM_MODULE", "ibus"}, {"LANG", "C.UTF-8"}, {"VELMOR_DEBUG", "1"}});
  ASSERT_TRUE(session.started()) << session.log();
  ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();

  ChildProgram window(TypingWindowGtk4(), GetParam().arguments);
  ASSERT_TRUE(window.WaitForOutput("ready: ")) << window.Errors();
  const std::string title = "Velmor Kivra typing (GTK 4)";
  std::optional<unsigned long> id;
  ASSERT_TRUE(velmor::testing::PollUntil([&] {
    if (GetParam().windowManager) {
      id = velmor::testing::x11::ManagedWindowOf(window.Pid(), title);
    } else if (const auto shown = velmor::testing::x11::FindTopLevelWindowOf(window.Pid())) {
      id = shown->id;
    }
    return id.has_value();
  })) << window.Errors();
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(*id)}));
  // GTK 4's input module joins IBus once the window has the focus, and tells
  // where its caret is: keys before that would reach the text view itself.
  ASSERT_TRUE(velmor::testing::PollUntil([&] { return session.log().find("IBus caret ") != std::string::npos; }))
      << session.log() << window.Output();
  ASSERT_TRUE(WaitUntilKeysReachTheEngine(session)) << session.log() << window.Output();

  // One key at a time, each once the engine has handled the one before:
  // GTK 4's input module hands keys over without waiting for the answer.
  for (const char key : std::string("nandri")) {
    const std::size_t handled = KeysHandled(session.log());
    ASSERT_TRUE(Xdotool({"key", std::string(1, key)}));
    ASSERT_TRUE(velmor::testing::PollUntil([&] { return KeysHandled(session.log()) > handled; }))
        << session.log() << window.Output();
  }
  ASSERT_TRUE(window.WaitForOutput("preedit: நன்றி\n")) << window.Output() << session.log();
  std::optional<velmor::testing::x11::ScreenRect> line;
  ASSERT_TRUE(velmor::testing::PollUntil([&] {
    const std::string output = window.Output();
    const std::size_t word = output.rfind("preedit: நன்றி\n");
    return (line = ReportedPreeditLine(output.substr(word))).has_value();
  })) << window.Output();

  // The candidate window: the engine's one window on screen, placed for the
  // word once the engine has handled its last key. It comes to lie below
  // the line (the first page may show before the word's last letter has
  // moved it there).
  const std::optional<pid_t> engine = session.engineProcess("VelmorKivra");
  ASSERT_TRUE(engine.has_value()) << session.log();
  std::optional<velmor::testing::x11::TopLevel> candidates;
  const auto belowTheLine = [&] {
    candidates = velmor::testing::x11::FindTopLevelWindowOf(*engine);
    return candidates && !Overlap(candidates->rect, *line) && candidates->rect.y >= line->y + line->height;
  };
  const bool below = velmor::testing::PollUntil(belowTheLine);
  const auto shot = velmor::testing::SaveScreenScreenshot(std::string("Gtk4Typing.") + GetParam().name);
  EXPECT_TRUE(std::filesystem::exists(shot));
  ASSERT_TRUE(candidates.has_value()) << session.log();
  const velmor::testing::x11::ScreenRect& list = candidates->rect;
  EXPECT_TRUE(below) << "line " << line->x << "," << line->y << " " << line->width << "x" << line->height
                     << "; candidate window " << list.x << "," << list.y << " " << list.width << "x" << list.height
                     << "\n"
                     << session.log();
  const bool dark = !GetParam().arguments.empty() && GetParam().arguments.back() == "--dark";
  const auto inkOf = [&] { return InkIn(*line, dark); };
  const int withList = inkOf();
  // The window's pixels, where they lie on the screen, once it has drawn its
  // words (over the empty document below the line, nothing else has ink).
  const velmor::testing::x11::ScreenRect shownArea = OnScreen(list);
  EXPECT_TRUE(velmor::testing::PollUntil([&] { return InkIn(shownArea, dark) > 0; }))
      << "the candidate window shows no words";
  const velmor::testing::x11::ScreenImage shownList = velmor::testing::x11::Grab(shownArea);

  // Escape hides the suggestions and keeps the word: once the view has drawn
  // what the window uncovered (until then the screen still shows the
  // window's pixels there), the word looks the same.
  ASSERT_TRUE(Xdotool({"key", "Escape"}));
  ASSERT_TRUE(velmor::testing::PollUntil([&] { return !velmor::testing::x11::ShownRectOf(candidates->id); }))
      << session.log();
  EXPECT_TRUE(velmor::testing::PollUntil([&] { return velmor::testing::x11::Grab(shownArea).rgb != shownList.rgb; }))
      << "nothing was drawn where the candidate window was";
  const int withoutList = inkOf();
  EXPECT_GT(withoutList, 50) << "the word is drawn in its line\n" << window.Output();
  EXPECT_EQ(withList, withoutList) << "the candidate window covered part of the word";
  EXPECT_EQ(window.Output().find("text: "), std::string::npos) << window.Output();
}

const Gtk4Case kGtk4Cases[] = {
    {"WindowManagerLargeFont", true, {"--font-size", "20"}},
    {"WindowManagerDefaultFont", true, {}},
    {"WindowManagerHeaderBar", true, {"--font-size", "20", "--header-bar"}},
    {"NoWindowManager", false, {"--font-size", "20"}},
    {"LightThemeOnAWhiteDocument", true, {"--font-size", "20"}, "light"},
    {"DarkThemeOnABlackDocument", true, {"--font-size", "20", "--dark"}, "dark"},
};

INSTANTIATE_TEST_SUITE_P(Clients, Gtk4Typing, ::testing::ValuesIn(kGtk4Cases),
                         [](const ::testing::TestParamInfo<Gtk4Case>& info) { return info.param.name; });

}  // namespace
}  // namespace velmor::ime::ibus::testing
