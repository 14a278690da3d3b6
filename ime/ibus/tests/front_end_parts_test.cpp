// The engine's parts that need no IBus daemon: the caret's conversion and
// the word's anchor, the client's kind, the text before a selection, the
// menu's property names, the lookup table's page and
// when it is used, the app group's fallback, the wait of a key's work for its
// release, and the log's levels.
#include <gtest/gtest.h>
#include <ibus.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/controller/headless/HeadlessClient.h"
#include "ime/controller/headless/HeadlessServices.h"
#include "ime/controller/headless/HeadlessShell.h"
#include "ime/controller/headless/HeadlessSurface.h"
#include "ime/ibus/AppGroupFallback.h"
#include "ime/ibus/IbusClient.h"
#include "ime/ibus/InputMenuProperties.h"
#include "ime/ibus/KeyTrafficShell.h"
#include "ime/ibus/LookupTableMirror.h"

namespace velmor::ime {
// A rectangle in a failure message: its origin and size.
inline void PrintTo(const Rect& rect, std::ostream* os) {
  *os << "{{" << rect.origin.x << ", " << rect.origin.y << "}, {" << rect.size.width << ", " << rect.size.height
      << "}}";
}
}  // namespace velmor::ime

namespace velmor::ime::ibus {
namespace {

TEST(CaretLineRect, TurnsIbusPixelsIntoScreenCoordinatesGrowingUpwards) {
  // A 20-pixel caret line whose top is 200 pixels below the top of a
  // 1024-pixel screen: its bottom lies 804 points above the screen's bottom.
  const std::optional<Rect> rect = CaretLineRect({100, 200, 2, 20}, 1024);
  ASSERT_TRUE(rect);
  EXPECT_EQ(*rect, (Rect{{100, 804}, {2, 20}}));
  // GTK 4 reports a rectangle as tall as its window: the line is near its
  // top (32 pixels above it to 20 below it, then a line of the height given
  // for a text view), never down to its bottom.
  static_assert(kTextViewLineAbove == 32 && kTextViewLineBelow == 20);
  EXPECT_EQ(*CaretLineRect({100, 200, 2, 520}, 1024, {41, 9}), (Rect{{100, 824 - 20 - 41}, {2, 32 + 20 + 41}}));
  EXPECT_EQ(*CaretLineRect({100, 200, 2, 520}, 1024),
            (Rect{{100, 824 - 20 - kAssumedTextViewLine}, {2, 32 + 20 + kAssumedTextViewLine}}));
  EXPECT_EQ(*CaretLineRect({100, 200, 2, kTallestCaretLine}, 1024),
            (Rect{{100, 824 - kTallestCaretLine}, {2, kTallestCaretLine}}));
  // An application that reports no caret gives nothing.
  EXPECT_FALSE(CaretLineRect({0, 0, 0, 0}, 1024));
}

TEST(CaretLineRect, ABaselinesLineReachesFromTheAscentAboveItToTheDescentBelowIt) {
  // IBus's XIM server reports an XIM client's spot: a place on the baseline,
  // without width or height. The line is a document's line about it.
  struct Case {
    const char* what;
    CaretLocation caret;
    DocumentLine line;
    Rect rect;
  };
  const Case cases[] = {
      {"a spot, the line measured", {100, 35, 0, 0}, {30, 8}, {{100, 1024 - 35 - 8}, {0, 30}}},
      {"a spot in the screen's leftmost column", {0, 35, 0, 0}, {30, 8}, {{0, 1024 - 35 - 8}, {0, 30}}},
      {"a spot with a width", {100, 35, 7, 0}, {30, 8}, {{100, 1024 - 35 - 8}, {7, 30}}},
      {"the line not measured",
       {100, 35, 0, 0},
       kAssumedDocumentLine,
       {{100, 1024 - 35 - kAssumedDocumentLine.descent}, {0, kAssumedDocumentLine.height}}},
      {"a descent taller than the line: all of it below", {100, 35, 0, 0}, {30, 40}, {{100, 1024 - 35 - 30}, {0, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Rect> rect = CaretLineRect(c.caret, 1024, c.line);
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, c.rect);
  }
}

TEST(IbusClient, TheCandidateWindowGoesBelowTheDescentOfAnXimSpotsLine) {
  std::vector<std::u16string> measured;
  IbusClient client(
      "test", [] { return 1000.0; },
      [&](std::u16string_view text) {
        measured.emplace_back(text);
        return DocumentLine{30, 8};
      });
  client.setCaret({50, 35, 0, 0});
  const Rect line{{50, 1000 - 35 - 8}, {0, 30}};
  // Nothing typed yet (the next word's suggestions): a Tamil word's line.
  EXPECT_EQ(*client.lineRectForCharacter(0), line);
  ASSERT_FALSE(measured.empty());
  EXPECT_EQ(measured.back(), u"தமிழ்");
  // A client that moves its spot behind the growing word: the list stays at
  // the word's start, below the line of the word typed.
  client.setMarkedText(u"க", {0, 1}, kNoReplacement);
  client.setCaret({62, 35, 0, 0});
  client.setMarkedText(u"கட", {0, 2}, kNoReplacement);
  EXPECT_EQ(*client.lineRectForCharacter(0), line);
  EXPECT_EQ(measured.back(), u"கட");
  // A spot of a word begun before the client told any location.
  IbusClient late("test", [] { return 1000.0; });
  late.setMarkedText(u"க", {0, 1}, kNoReplacement);
  late.setCaret({62, 35, 0, 0});
  EXPECT_EQ(*late.lineRectForCharacter(0),
            (Rect{{62, 1000 - 35 - kAssumedDocumentLine.descent}, {0, kAssumedDocumentLine.height}}));
}

// What the engine does with a client depends on its kind (the unit that
// serves it): whether it takes the keys the engine hands on itself (IBus's
// XIM server), whether it puts the shown word into the field itself when it
// loses the focus (GTK's and Qt's modules), whether it tells its text. IBus
// names the client, but not in the window that has the focus as the engine
// starts: there its capabilities tell, and its caret (a whole window: GTK 4
// on X11).
TEST(IbusClient, TheClientsKindComesFromItsNameOrWhatItTells) {
  constexpr unsigned kXim = IBUS_CAP_FOCUS | IBUS_CAP_PREEDIT_TEXT;
  constexpr unsigned kGtk = kXim | IBUS_CAP_SURROUNDING_TEXT | IBUS_CAP_SYNC_PROCESS_KEY;
  constexpr unsigned kQt = kXim | IBUS_CAP_SURROUNDING_TEXT;
  constexpr unsigned kSilent = kXim | IBUS_CAP_SYNC_PROCESS_KEY;
  constexpr CaretLocation kLine{50, 100, 0, 20}, kWindow{50, 100, 50, 300}, kSpot{50, 100, 0, 0};
  struct Case {
    const char* clientName;  // "": not named
    unsigned capabilities;
    CaretLocation caret;
    ClientKind kind;
    bool takesForwardedKeys, leavesTheWordToIbus;
  };
  const Case cases[] = {
      {"xim", kXim, kSpot, ClientKind::Xim, true, true},
      {"gtk3-im:gedit", kGtk, kLine, ClientKind::Gtk3, false, false},
      {"gtk4-im:gnome-text-editor", kGtk, kWindow, ClientKind::Gtk4, false, false},
      {"gtk-im:prog", kGtk, kLine, ClientKind::Gtk3, false, false},
      // Firefox's page, a terminal: GTK's module in a widget that tells
      // nothing of its text.
      {"gtk3-im:firefox-esr", kSilent, kLine, ClientKind::Silent, false, false},
      // Qt builds a key of its own from a forwarded one: never.
      {"QIBusInputContext", kQt, kLine, ClientKind::Qt, false, false},
      {"fcitx5-ibus-frontend", kXim, kLine, ClientKind::Xim, true, true},
      // GTK 3's module in its synchronous mode declares nothing, and puts a
      // forwarded key into its application's queue; GTK 4's drops one that
      // is not a character.
      {"gtk3-im:gedit", kXim | IBUS_CAP_SURROUNDING_TEXT, kLine, ClientKind::Xim, true, false},
      {"gtk4-im:gnome-text-editor", kXim | IBUS_CAP_SURROUNDING_TEXT, kWindow, ClientKind::Gtk4, false, false},
      // Not named: what it tells.
      {"", kXim, kSpot, ClientKind::Xim, true, true},
      {"", kGtk, kLine, ClientKind::Gtk3, false, false},
      {"", kGtk, kWindow, ClientKind::Gtk4, false, false},
      {"", kSilent, kLine, ClientKind::Silent, false, false},
      {"", kQt, kLine, ClientKind::Qt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.clientName + "\" " + std::to_string(c.capabilities));
    IbusClient client("test", [] { return 1000.0; });
    if (*c.clientName) client.setClientName(c.clientName);
    client.setCapabilities(c.capabilities);
    client.setCaret(c.caret);
    EXPECT_STREQ(NameOf(client.kind()), NameOf(c.kind));
    EXPECT_EQ(client.takesForwardedKeys(), c.takesForwardedKeys);
    EXPECT_EQ(client.leavesTheWordToIbus(), c.leavesTheWordToIbus);
  }
}

TEST(TextBeforeSelection, IsTheTextBeforeTheCaretOrTheSelectionCountedInCharacters) {
  struct Case {
    const char* what;
    std::string text;
    unsigned cursor, anchor;
    std::optional<std::u16string> before;
  };
  const Case cases[] = {
      {"the caret at the end", "kadal", 5, 5, u"kadal"},
      {"the caret inside", "kadal", 2, 2, u"ka"},
      {"a selection made rightwards", "hello world", 11, 6, u"hello "},
      {"a selection made leftwards", "hello world", 6, 11, u"hello "},
      {"an empty text", "", 0, 0, u""},
      {"Tamil, counted in characters", "நன்றி கடல்", 6, 6, u"நன்றி "},
      {"Tamil, a selection made leftwards", "நன்றி கடல்", 3, 10, u"நன்"},
      {"the caret past the end", "kadal", 6, 6, std::nullopt},
      {"a selection beginning past the end", "நன்றி", 7, 6, std::nullopt},
      {"invalid UTF-8", "ka\xff", 2, 2, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TextBeforeSelection(c.text, c.cursor, c.anchor), c.before) << c.what;
}

TEST(IbusClient, TheCandidateWindowStaysAtTheStartOfTheWord) {
  IbusClient client("test", [] { return 1000.0; });
  client.setCaret({50, 100, 0, 20});
  client.setMarkedText(u"க", {0, 1}, kNoReplacement);
  // The application moves its caret behind the growing preedit.
  client.setCaret({70, 100, 0, 20});
  client.setMarkedText(u"கா", {0, 1}, kNoReplacement);
  EXPECT_EQ(client.lineRectForCharacter(0)->origin.x, 50);
  client.insertText(u"கா", kNoReplacement);
  EXPECT_EQ(client.lineRectForCharacter(0)->origin.x, 70);
  client.setCaret({90, 130, 0, 20});
  EXPECT_EQ(*client.lineRectForCharacter(0), (Rect{{90, 850}, {0, 20}}));
}

TEST(IbusClient, AWholeTextViewsLineIsMeasuredFromTheWordTyped) {
  std::vector<std::u16string> measured;
  IbusClient client(
      "test", [] { return 1000.0; },
      [&](std::u16string_view text) {
        measured.emplace_back(text);
        return DocumentLine{41, 9};
      });
  // GTK 4 on X11: the caret's top and the window's height.
  client.setCaret({50, 380, 50, 300});
  client.setMarkedText(u"நன்", {0, 3}, kNoReplacement);
  client.setCaret({70, 380, 50, 300});
  client.setMarkedText(u"நன்றி", {0, 5}, kNoReplacement);
  // Near the reported top, reaching 41 pixels below the lowest place the
  // line may start.
  const auto textView = [](double x) {
    return Rect{{x, 1000.0 - 380 - kTextViewLineBelow - 41}, {50, kTextViewLineAbove + kTextViewLineBelow + 41.0}};
  };
  EXPECT_EQ(*client.lineRectForCharacter(0), textView(50));
  ASSERT_FALSE(measured.empty());
  EXPECT_EQ(measured.back(), u"நன்றி");
  // The next word's suggestions, below the same line.
  client.insertText(u"நன்றி ", kNoReplacement);
  client.setCaret({90, 380, 50, 300});
  EXPECT_EQ(*client.lineRectForCharacter(0), textView(90));
  // A caret of its own height is the line: nothing is measured.
  measured.clear();
  client.setCaret({90, 380, 0, 37});
  client.setMarkedText(u"க", {0, 1}, kNoReplacement);
  EXPECT_EQ(*client.lineRectForCharacter(0), (Rect{{90, 1000 - 380 - 37}, {0, 37}}));
  EXPECT_TRUE(measured.empty());
}

TEST(IbusClient, TheCandidateWindowGoesBelowTheWordsLineWhenTheLineGrows) {
  // GTK's caret in an empty line of a Latin font, then in the same line with
  // the first Tamil letters in it (measured in a GTK text view).
  IbusClient client("test", [] { return 1000.0; });
  client.setCaret({1, 1, 0, 37});
  client.setMarkedText(u"த", {0, 1}, kNoReplacement);
  client.setCaret({18, 1, 0, 54});
  client.setMarkedText(u"தமி", {0, 3}, kNoReplacement);
  // At the word's start, as tall as the line is now: its bottom at y = 55.
  EXPECT_EQ(*client.lineRectForCharacter(0), (Rect{{1, 1000 - 55}, {0, 54}}));

  struct Case {
    const char* what;
    CaretLocation wordStart, caret, line;
  };
  const Case cases[] = {
      {"same line, grown", {1, 1, 0, 37}, {65, 1, 0, 54}, {1, 1, 0, 54}},
      {"same line, unchanged", {50, 100, 0, 20}, {70, 100, 0, 20}, {50, 100, 0, 20}},
      {"same line, the caret shorter", {50, 100, 0, 30}, {70, 105, 0, 20}, {50, 100, 0, 30}},
      {"the word wrapped to the next line", {600, 1, 0, 37}, {20, 55, 0, 54}, {600, 1, 0, 37}},
      // GTK lays the next line out from the pixel below the line's bottom.
      {"the next line, starting exactly at the line's bottom", {600, 1, 0, 37}, {20, 38, 0, 37}, {600, 1, 0, 37}},
      {"the line above, ending exactly at the line's top", {600, 38, 0, 37}, {20, 1, 0, 37}, {600, 38, 0, 37}},
      {"no caret reported since", {50, 100, 0, 20}, {0, 0, 0, 0}, {50, 100, 0, 20}},
      {"a whole text view (GTK4)", {50, 100, 0, 20}, {70, 100, 0, 520}, {50, 100, 0, 20}},
      {"a whole text view, the word grown", {319, 380, 50, 300}, {368, 380, 50, 300}, {319, 380, 50, 300}},
      // GTK 4's first report from before the window manager placed the
      // window; the next ones where it is.
      {"a whole text view, placed since", {319, 32, 50, 300}, {368, 380, 50, 300}, {368, 380, 50, 300}},
      // XIM's spot: a baseline, which tells no line's height.
      {"a baseline, the spot moved along it", {50, 35, 0, 0}, {70, 35, 0, 0}, {50, 35, 0, 0}},
      {"a baseline, the word wrapped to the next", {600, 35, 0, 0}, {20, 59, 0, 0}, {600, 35, 0, 0}},
      {"a baseline in the word's line", {50, 20, 0, 24}, {70, 38, 0, 0}, {50, 20, 0, 24}},
      {"a line since that holds the word's baseline", {50, 35, 0, 0}, {70, 20, 0, 24}, {50, 20, 0, 24}},
      {"no caret when the word began", {0, 0, 0, 0}, {70, 35, 0, 0}, {70, 35, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CaretLocation line = WordLine(c.wordStart, c.caret);
    EXPECT_EQ(std::vector<int>({line.x, line.y, line.width, line.height}),
              std::vector<int>({c.line.x, c.line.y, c.line.width, c.line.height}));
  }
}

TEST(InputMenuProperties, EveryActionHasAPropertyNameOfItsOwn) {
  const MenuAction actions[] = {MenuAction::toggleTranslateKeys,     MenuAction::editImeSettings,
                                MenuAction::editHistoryDictionary,   MenuAction::launchCharacterPalette,
                                MenuAction::launchDictionaryManager, MenuAction::launchTarnelReader,
                                MenuAction::launchKivraConsole,      MenuAction::showAboutPanel};
  for (MenuAction action : actions) EXPECT_EQ(ActionOfProperty(PropertyName(action)), action) << PropertyName(action);
  EXPECT_FALSE(ActionOfProperty("separator1"));
  EXPECT_FALSE(ActionOfProperty(""));
}

TEST(LookupTable, ShowsThePageNumberedWithItsSelectionAndAnnotations) {
  CandidatePageView page;
  page.candidates = {{u"நன்றி", u"", CandidateSource::bundled, 1},
                     {u"நன்று", u"good", CandidateSource::userdb, 1},
                     {u"நன்கு", u"", CandidateSource::bundled, 1}};
  page.selection = 1;
  IBusLookupTable* table = PageLookupTable(page);
  g_object_ref_sink(table);
  ASSERT_EQ(ibus_lookup_table_get_number_of_candidates(table), 3u);
  EXPECT_STREQ(ibus_lookup_table_get_candidate(table, 0)->text, "நன்றி");
  EXPECT_STREQ(ibus_lookup_table_get_candidate(table, 1)->text, "நன்று  good");
  EXPECT_STREQ(ibus_lookup_table_get_label(table, 2)->text, "3");
  EXPECT_TRUE(ibus_lookup_table_is_cursor_visible(table));
  EXPECT_EQ(ibus_lookup_table_get_cursor_pos(table), 1u);
  g_object_unref(table);
}

TEST(LookupTable, IsUsedOnWaylandOrWhenTheSettingSaysSo) {
  struct Case {
    const char* setting;
    const char* wayland;
    const char* session;
    bool used;
  };
  const Case cases[] = {
      {"auto", nullptr, "x11", false},        {"auto", "wayland-0", nullptr, true}, {"auto", "", "wayland", true},
      {"off", "wayland-0", "wayland", false}, {"on", nullptr, "x11", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UseLookupTable(c.setting, c.wayland, c.session), c.used)
        << c.setting << " " << (c.session ? c.session : "");
}

TEST(AppGroupFallback, AStoreThatCannotBeMadeLeavesDefaultsInMemory) {
  const AppGroupOpener failing =
      OpenAppGroupOrDefaults([]() -> std::shared_ptr<support::AppGroupDefaults> { return nullptr; });
  const auto first = failing();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetUserDefaultString("kKeyKivraMainVersion", "none"), "none");
  EXPECT_EQ(first->GetUserDefaultInt("kKeyLastSetKeyboardId", 7), 0);
  first->SetUserDefaultInt("kKeyLastSetKeyboardId", 4);
  EXPECT_EQ(failing()->GetUserDefaultInt("kKeyLastSetKeyboardId", 0), 4);  // one store for every controller

  const AppGroupOpener throwing = OpenAppGroupOrDefaults(
      []() -> std::shared_ptr<support::AppGroupDefaults> { throw std::runtime_error("disk full"); });
  EXPECT_TRUE(throwing());

  auto own = std::make_shared<headless::MemoryAppGroup>();
  EXPECT_EQ(OpenAppGroupOrDefaults([own] { return own; })(), own);
}

TEST(AppGroupFallback, ControllersKeepTypingWithoutTheSharedStore) {
  headless::HeadlessSurface surface;
  headless::HeadlessScreens screens;
  headless::HeadlessShell shell;
  headless::RecordingHttpClient http;
  MemorySettingsStorage settings;
  FrontEnd frontEnd{
      surface,  screens,
      shell,    http,
      settings, OpenAppGroupOrDefaults([]() -> std::shared_ptr<support::AppGroupDefaults> { return nullptr; })};
  ServerOptions options;
  options.predictors.create = [](bool) -> std::shared_ptr<PredictionEngine> { return nullptr; };
  InputMethodServer server(frontEnd, std::move(options));
  headless::HeadlessClient client;
  auto controller = server.createController(client);
  controller->activateServer();
  EXPECT_TRUE(controller->handle(KeyEvent::Typing(u"k")));
  EXPECT_TRUE(controller->handle(KeyEvent::Typing(u"a")));
  EXPECT_EQ(client.markedText(), u"க");
  shell.runPending();
}

TEST(KeyTrafficShell, AKeysWorkWaitsForItsReleaseAnsweredOrAHeldKeysWait) {
  headless::HeadlessShell inner;  // its main loop and clock run when the test says
  std::vector<std::string> ran;
  {
    KeyTrafficShell shell(inner);
    // A key held down: its work runs once the wait for a held key is over.
    shell.postAfterKeyAnswer([&] { ran.push_back("held"); });
    inner.runPending(kHeldKeyWait - std::chrono::milliseconds(1));
    EXPECT_TRUE(ran.empty());
    inner.runPending(std::chrono::milliseconds(1));
    EXPECT_EQ(ran, std::vector<std::string>{"held"});

    // A key released: its work runs the release's travel after the answer,
    // all of it once, and the held key's wait that follows finds nothing.
    ran.clear();
    shell.postAfterKeyAnswer([&] { ran.push_back("first"); });
    shell.postAfterKeyAnswer([&] { ran.push_back("second"); });
    shell.releaseAnswered();
    inner.runPending();  // the news reaches the main loop
    inner.runPending(kReleaseAnswerTravel - std::chrono::milliseconds(1));
    EXPECT_TRUE(ran.empty());
    inner.runPending(std::chrono::milliseconds(1));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    inner.runPending(kHeldKeyWait);
    EXPECT_EQ(ran.size(), 2u);

    // A release with no work waiting changes nothing for the next key's work.
    ran.clear();
    shell.releaseAnswered();
    inner.runPending();
    inner.runPending(kReleaseAnswerTravel);
    shell.postAfterKeyAnswer([&] { ran.push_back("next"); });
    inner.runPending(kReleaseAnswerTravel);
    EXPECT_TRUE(ran.empty());
    shell.postAfterKeyAnswer([&] { ran.push_back("gone"); });
  }
  // The shell is gone: what it held never runs.
  inner.runPending(kHeldKeyWait);
  EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace velmor::ime::ibus
