/*
 * Feeds a recorded sequence of IBus events to a ContextSession on a clock moved by hand, and
 * rebuilds the text the application would hold from what the session sends back. Parse turns lines
 * into steps; runUntil hands them in order to step, which first moves the clock to the step's time
 * and then calls the session or changes the ApplicationText. The session answers through
 * showPreedit, commitText and forwardKey, and apply keeps the text and its copy without the last
 * forwarded key in line. Failed checks and what watch sees gather in m_mismatches instead of
 * throwing, so a caller has to read them after the run.
 */
#include "ime/ibus/tests/context_replay.h"

#include <ibus.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ime/controller/tests/controller_fixture.h"
#include "ime/ibus/AwaitingPassedKeys.h"
#include "shared/text/StringConvert.h"

namespace velmor::ime::ibus::testing {
namespace {

// Joins surrogate pairs so that one element is one code point and a caret step or an erase covers
// a whole character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::u32string ToUtf32(const std::u16string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    out.push_back(c);
  }
  return out;
}

// Splits code points from 0x10000 up into the pair ToUtf32 joins: 0x1F600 leaves 0xF600, whose
// upper bits 0x3D give D83D and lower bits 0x200 give DE00.
std::string ToUtf8(const std::u32string& text) {
  std::u16string utf16;
  for (const char32_t c : text) {
    if (c >= 0x10000) {
      utf16.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      utf16.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      utf16.push_back(static_cast<char16_t>(c));
    }
  }
  return text::utf16ToUtf8Lenient(utf16);
}

// A quoted text with C escapes (\n, \t, \\, \").
std::string Unquote(const std::string& quoted) {
  // The size is tested too because a lone quote is both the first and the last character.
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
    throw std::runtime_error("not a quoted text: " + quoted);
  std::string out;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    // A backslash right before the closing quote has nothing to escape and is kept as itself.
    if (quoted[i] != '\\' || i + 2 >= quoted.size()) {
      out += quoted[i];
      continue;
    }
    const char next = quoted[++i];
    out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
  }
  return out;
}

// Splits a line into words; a quoted text is one word (with its quotes).
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = i;
    if (line[i] == '"') {
      for (end = i + 1; end < line.size() && line[end] != '"'; ++end)
        if (line[end] == '\\') ++end;
      // Steps past the closing quote. Where none was found, end lies beyond the line: substr stops
      // at the line's end and the outer loop finishes.
      ++end;
    } else {
      while (end < line.size() && line[end] != ' ') ++end;
    }
    words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

// A key's keysym and modifiers from its name ("ctrl+shift+Left").
std::pair<std::uint32_t, std::uint32_t> KeyOf(const std::string& name) {
  std::uint32_t state = 0;
  std::string key = name;
  // Takes one modifier off the front each round: "ctrl+shift+Left" sets the Control bit, then the
  // Shift bit, and leaves "Left". A plus with nothing after it stays part of the key's name.
  for (std::size_t plus; (plus = key.find('+')) != std::string::npos && plus + 1 < key.size();) {
    const std::string modifier = key.substr(0, plus);
    state |= modifier == "ctrl"    ? IBUS_CONTROL_MASK
             : modifier == "shift" ? IBUS_SHIFT_MASK
             : modifier == "alt"   ? IBUS_MOD1_MASK
             : modifier == "super" ? IBUS_MOD4_MASK
                                   : throw std::runtime_error("no such modifier: " + modifier);
    key = key.substr(plus + 1);
  }
  // IBus answers a name it doesn't know with VoidSymbol, so that value means failure here.
  const std::uint32_t keyval = ibus_keyval_from_name(key.c_str());
  if (keyval == IBUS_KEY_VoidSymbol) throw std::runtime_error("no such key: " + name);
  return {keyval, state};
}

}  // namespace

// A negative delay counts as zero, and even a task due now waits for the next advanceTo. Ids only
// grow, so the map's order is the order of scheduling.
unsigned ManualClock::schedule(std::chrono::milliseconds after, std::function<void()> task) {
  const unsigned id = m_next++;
  m_tasks[id] = {m_now + std::max(after, std::chrono::milliseconds(0)), std::move(task)};
  return id;
}

// Looks for the earliest timer afresh each round, since a task may schedule or cancel others; one
// it adds runs in the same call if due by then. With watch renewing itself every 10 ms, a move of
// 35 ms runs it at 10, 20 and 30 and ends at 35. Timers due at the same time run in the order
// scheduled. A task must not renew itself endlessly with no delay, or this never returns.
void ManualClock::advanceTo(TimePoint time) {
  for (;;) {
    auto first = m_tasks.end();
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it)
      if (it->second.due <= time && (first == m_tasks.end() || it->second.due < first->second.due)) first = it;
    if (first == m_tasks.end()) break;
    // The task sees its own due time as now, so delays it schedules count from there and not from
    // the end of the move.
    m_now = std::max(m_now, first->second.due);
    // Taken out of the map before it runs, so the task can schedule and cancel freely, its own id
    // included.
    const std::function<void()> task = std::move(first->second.task);
    m_tasks.erase(first);
    task();
  }
  m_now = std::max(m_now, time);
}

// Resets the caret with the text, so that the insert that follows in commit has a valid place.
void ApplicationText::replaceSelection() {
  if (!m_allSelected) return;
  m_allSelected = false;
  m_text.clear();
  m_caret = 0;
}

void ApplicationText::commit(const std::u32string& text) {
  replaceSelection();
  m_text.insert(m_caret, text);
  m_caret += text.size();
}

void ApplicationText::takeShownWord() {
  commit(m_preedit);
  m_preedit.clear();
}

// Keeps the caret within the text; an insert beyond its end would throw.
void ApplicationText::placeCaret(std::size_t index) { m_caret = std::min(index, m_text.size()); }

void ApplicationText::act(std::uint32_t keyval, std::uint32_t state) {
  // The search starts before the caret, so a newline at the caret counts as the end of its own
  // line: in "ab\ncd", 2 gives 0 and 4 gives 3. At 0 there is nothing before, and at - 1 would
  // wrap round.
  const auto lineStart = [&](std::size_t at) {
    const std::size_t newline = at == 0 ? std::u32string::npos : m_text.rfind(U'\n', at - 1);
    return newline == std::u32string::npos ? 0 : newline + 1;
  };
  const auto lineEnd = [&](std::size_t at) {
    const std::size_t newline = m_text.find(U'\n', at);
    return newline == std::u32string::npos ? m_text.size() : newline;
  };
  const bool drawsCaretAfterPreedit =
      (m_kind == Kind::Gtk3 || m_kind == Kind::Gtk4) && !m_singleLine && !m_terminal && !m_preedit.empty();
  // For XIM the key goes on: caret and deleting keys then act as if unmodified, while a character
  // with Alt is dropped further down.
  if (m_kind != Kind::Xim && (state & (IBUS_MOD1_MASK | IBUS_MOD4_MASK))) return;
  if ((state & IBUS_CONTROL_MASK) && (keyval == IBUS_KEY_a || keyval == IBUS_KEY_A)) {
    m_allSelected = !m_text.empty();
    return;
  }
  // Comes before the plain BackSpace and Delete cases, which would erase a single character and
  // leave the selection standing.
  if (m_allSelected && (keyval == IBUS_KEY_BackSpace || keyval == IBUS_KEY_Delete)) {
    replaceSelection();
    return;
  }
  // A caret move ends the selection.
  switch (keyval) {
    case IBUS_KEY_Left:
    case IBUS_KEY_Right:
    case IBUS_KEY_Up:
    case IBUS_KEY_Down:
    case IBUS_KEY_Home:
    case IBUS_KEY_End:
    case IBUS_KEY_Page_Up:
    case IBUS_KEY_Page_Down:
      m_allSelected = false;
      break;
    default:
      break;
  }
  switch (keyval) {
    case IBUS_KEY_Return:
    case IBUS_KEY_KP_Enter:
      if (!m_singleLine) commit(U"\n");
      return;
    case IBUS_KEY_Tab:
      commit(U"\t");
      return;
    case IBUS_KEY_BackSpace:
      if (m_caret > 0) m_text.erase(--m_caret, 1);
      return;
    case IBUS_KEY_Delete:
      if (m_caret < m_text.size()) m_text.erase(m_caret, 1);
      return;
    case IBUS_KEY_Left:
      // A GTK text view steps left from where it draws the caret, after the
      // word it shows: a step inside that word leaves the caret where it was.
      if (drawsCaretAfterPreedit) return;
      if (m_caret > 0) --m_caret;
      return;
    case IBUS_KEY_Right:
      if (m_caret < m_text.size()) ++m_caret;
      return;
    case IBUS_KEY_Home:
      m_caret = lineStart(m_caret);
      return;
    case IBUS_KEY_End:
      m_caret = lineEnd(m_caret);
      return;
    // Moves by column, cut to the length of the line reached: in "abcd\nxy" with the caret at 3
    // and no word shown, Down gives min(5 + 3, 7) = 7, after "xy". Up on the first line and Down
    // on the last leave the caret alone.
    case IBUS_KEY_Up:
    case IBUS_KEY_Down: {
      // Up and Down keep the place the caret is drawn at, after the word
      // shown.
      const std::size_t column = m_caret - lineStart(m_caret) + (drawsCaretAfterPreedit ? m_preedit.size() : 0);
      std::size_t line;
      if (keyval == IBUS_KEY_Up) {
        const std::size_t start = lineStart(m_caret);
        if (start == 0) return;
        line = lineStart(start - 1);
      } else {
        const std::size_t end = lineEnd(m_caret);
        if (end == m_text.size()) return;
        line = end + 1;
      }
      m_caret = std::min(line + column, lineEnd(line));
      return;
    }
    case IBUS_KEY_Page_Up:
      m_caret = 0;
      return;
    case IBUS_KEY_Page_Down:
      m_caret = m_text.size();
      return;
    default:
      break;
  }
  // Tested only here, so that Control with a caret key still moves the caret, but Control with a
  // letter types nothing.
  if (state & (IBUS_CONTROL_MASK | IBUS_MOD1_MASK)) return;
  // Keys without a character, such as Shift or F1, give 0 and fall out with the control
  // characters.
  const gunichar c = ibus_keyval_to_unicode(keyval);
  if (c >= 0x20 && c != 0x7F) commit(std::u32string(1, c));
}

// Settings may stand anywhere among the steps, and a later one replaces an earlier one. A missing
// word makes words.at throw, which the catch turns into an error with the sequence's name and line
// number, like the other faults of a line.
ContextReplay::Sequence ContextReplay::Parse(const std::string& text, const std::string& name) {
  Sequence sequence;
  sequence.name = name;
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    // A '#' counts as a comment only if no quote stands before it, so "a#b" stays whole; with no
    // quote at all, find gives npos, which is greater than any position.
    if (const std::size_t hash = line.find('#'); hash != std::string::npos && line.find('"') > hash) line.erase(hash);
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    try {
      const std::string& first = words[0];
      if (first == "client") {
        sequence.clientName = words.at(1);
      } else if (first == "caps") {
        sequence.capabilities = static_cast<unsigned>(std::stoul(words.at(1)));
      } else if (first == "kind") {
        const std::string& kind = words.at(1);
        sequence.kind = kind == "gtk3"   ? ApplicationText::Kind::Gtk3
                        : kind == "gtk4" ? ApplicationText::Kind::Gtk4
                        : kind == "qt"   ? ApplicationText::Kind::Qt
                        : kind == "xim"  ? ApplicationText::Kind::Xim
                                         : throw std::runtime_error("no such kind: " + kind);
      } else if (first == "field") {
        sequence.singleLine = words.at(1) == "single";
        sequence.terminal = words.at(1) == "terminal";
      } else if (first == "expect") {
        sequence.expected = Unquote(words.at(1));
      } else if (std::isdigit(static_cast<unsigned char>(first[0]))) {
        // The braces are evaluated left to right, so words.at(1) throws on a line with only a time
        // before begin() + 2 could pass the end.
        Step step{std::chrono::milliseconds(std::stol(first)), words.at(1), {words.begin() + 2, words.end()}};
        // Equal times are allowed and keep the order of the lines; runUntil stops at the first
        // later step and relies on this order.
        if (!sequence.steps.empty() && step.at < sequence.steps.back().at)
          throw std::runtime_error("a step before the one above it");
        sequence.steps.push_back(std::move(step));
      } else {
        throw std::runtime_error("not a line of a sequence");
      }
    } catch (const std::exception& error) {
      throw std::runtime_error(name + ":" + std::to_string(number) + ": " + error.what());
    }
  }
  return sequence;
}

ContextReplay::Sequence ContextReplay::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.filename().string());
}

// Keeps a reference to the sequence, not a copy: the caller's Sequence must outlive the replay.
ContextReplay::ContextReplay(const Sequence& sequence)
    : m_sequence(sequence), m_application(sequence.kind, sequence.singleLine, sequence.terminal) {
  static auto fake = std::make_shared<ime::testing::FakePredictionEngine>();
  headless::HeadlessOptions options = ime::testing::FakeEngineOptions(fake);
  options.createController = false;
  m_headless = std::make_unique<headless::HeadlessSession>(std::move(options));
  m_start = m_clock.now();
  m_session = std::make_unique<ContextSession>(std::make_unique<IbusClient>(
                                                   sequence.name, [] { return 1000.0; }, nullptr, m_clock),
                                               m_headless->server());
  m_session->client().setAnswerRelease([this] { answerReleased(); });
  // Decided once for the whole sequence: a single "acts" step makes Qt's keys wait for such steps
  // too.
  m_actsRecorded =
      std::any_of(sequence.steps.begin(), sequence.steps.end(), [](const Step& step) { return step.what == "acts"; });
  watch();
}

// Schedules its next look before anything can return, so the looks go on while the focus is
// elsewhere. They happen only as the clock moves.
void ContextReplay::watch() {
  // With looks 10 ms apart a change is seen late, hence the leeway on both limits.
  constexpr std::chrono::milliseconds kEvery{10}, kLeeway{30};
  m_clock.schedule(kEvery, [this] { watch(); });
  // An XIM client shows no word at its caret (IBus's candidate window
  // does).
  if (!m_focused || m_application.kind() == ApplicationText::Kind::Xim) return;
  const auto now = m_clock.now();
  const std::u32string word = ToUtf32(m_session->client().word());
  const std::u32string& preedit = m_application.preedit();
  // The word has to be the end of what is shown: with "abc" shown and "c" typed it is in sight,
  // and "ab" is the text held ahead of it. An empty word is always in sight.
  const bool inSight =
      preedit.size() >= word.size() && preedit.compare(preedit.size() - word.size(), word.size(), word) == 0;
  const auto at = [&] {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start).count());
  };
  if (inSight) {
    m_wordOutOfSight.reset();
  } else if (!m_wordOutOfSight) {
    m_wordOutOfSight = now;
  } else if (now - *m_wordOutOfSight > kHiddenWhileMovingAtMost + kLeeway && !m_outOfSightTold) {
    // Told once in a replay; otherwise each further look would add the same line.
    m_outOfSightTold = true;
    m_mismatches +=
        "at " + at() + " ms the word typed, \"" + ToUtf8(word) + "\", has been out of sight since " +
        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(*m_wordOutOfSight - m_start).count()) +
        " ms\n";
  }
  // The texts underlined ahead of the word: the oldest of them goes into the
  // text within the engine's wait for the key it waits for.
  const std::u32string held = inSight ? preedit.substr(0, preedit.size() - word.size()) : std::u32string();
  // The time starts anew when the text seen first is no longer at the front. If "ab" grows to
  // "abc" it runs on, as "ab" still waits; if it shrinks to "b", the oldest has gone and "b" is
  // timed from now.
  if (held.empty() || m_heldSeen.empty() || held.compare(0, m_heldSeen.size(), m_heldSeen) != 0) {
    m_heldSeen = held;
    m_heldSince = now;
  } else if (now - m_heldSince > kPassedKeyWait + kAnswerActedOnWithin + kLeeway && !m_heldTooLongTold) {
    m_heldTooLongTold = true;
    m_mismatches +=
        "at " + at() + " ms \"" + ToUtf8(m_heldSeen) + "\" has been out of the text, underlined, since " +
        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(m_heldSince - m_start).count()) + " ms\n";
  }
}

// Each release frees the oldest group of held keys, then makes up for "acts" steps that came too
// early: with two due and one key freed, one is acted on and one stays due.
void ContextReplay::answerReleased() {
  m_transcript += "  answers held go\n";
  if (m_heldAnswers.empty()) return;
  for (const Key& key : m_heldAnswers.front()) m_unacted.push_back(key);
  m_heldAnswers.erase(m_heldAnswers.begin());
  for (; m_actsDue > 0 && !m_unacted.empty(); --m_actsDue) actOnOldest();
}

// Needs a key in m_unacted; both callers test for it.
void ContextReplay::actOnOldest() {
  const Key key = m_unacted.front();
  m_unacted.erase(m_unacted.begin());
  apply([&](ApplicationText& application) { application.act(key.keyval, key.state); });
}

// The change may run twice, once on each text, so it must do nothing but alter the text it is
// given.
void ContextReplay::apply(const std::function<void(ApplicationText&)>& change) {
  change(m_application);
  if (m_withoutLastForwarded) change(*m_withoutLastForwarded);
}

// Ends the session while the texts, queues and transcript still exist. They are declared after it
// and would otherwise go first, though the session has callbacks into this object.
ContextReplay::~ContextReplay() {
  m_session.reset();
  m_headless.reset();
}

// The flag is not used: a "takes" step is what puts the shown word into the text.
void ContextReplay::showPreedit(const std::u16string& text, bool) {
  m_transcript += "  preedit " + text::utf16ToUtf8Lenient(text) + "\n";
  apply([&](ApplicationText& application) { application.showPreedit(ToUtf32(text)); });
}

void ContextReplay::commitText(const std::u16string& text) {
  m_transcript += "  commit " + text::utf16ToUtf8Lenient(text) + "\n";
  // Whether the key itself goes ahead of this text is known only with its answer, so clientKey
  // adds it afterwards.
  if (m_inKey && m_application.kind() == ApplicationText::Kind::Xim) {
    m_keyCommits.push_back(ToUtf32(text));
    return;
  }
  apply([&](ApplicationText& application) { application.commit(ToUtf32(text)); });
}

void ContextReplay::forwardKey(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) {
  m_transcript += "  forward " + std::string(ibus_keyval_name(keyval)) + "\n";
  // Only a press changes the text; a release is just noted in the transcript.
  if (state & IBUS_RELEASE_MASK) return;
  // Texts committed earlier during this key were sent before the forwarded one and must be in the
  // text when it acts.
  for (const std::u32string& text : m_keyCommits)
    apply([&](ApplicationText& application) { application.commit(text); });
  m_keyCommits.clear();
  // Kept as it is without this key, should the key come back.
  m_withoutLastForwarded = m_application;
  m_lastForwarded = Forwarded{keyval, keycode, state};
  // Not through apply: the copy must stay without this key, while later changes reach both.
  m_application.act(keyval, state);
}

// The order of the steps decides the text. If a space is not taken and "b" is committed meanwhile,
// XIM gets " b", as the key acts first, and Qt acting at once gets "b ". In the other cases the
// key is queued for an "acts" step.
void ContextReplay::clientKey(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) {
  m_inKey = true;
  // A key the session gives no answer for counts as not taken.
  const bool taken = m_session->key(keyval, keycode, state).value_or(false);
  m_inKey = false;
  const bool held = m_session->client().takeAnswerHold();
  m_transcript += std::string("  answer ") + (taken ? "taken" : "not taken") + (held ? ", held" : "") + "\n";
  const bool xim = m_application.kind() == ApplicationText::Kind::Xim;
  const bool qt = m_application.kind() == ApplicationText::Kind::Qt;
  if (!taken && xim) apply([&](ApplicationText& application) { application.act(keyval, state); });
  for (const std::u32string& text : m_keyCommits)
    apply([&](ApplicationText& application) { application.commit(text); });
  m_keyCommits.clear();
  // Qt acts on a key as its answer comes, unless the sequence tells when.
  const bool actsAtOnce = qt && !m_actsRecorded;
  if (!taken && actsAtOnce) apply([&](ApplicationText& application) { application.act(keyval, state); });
  // Opened even for a key that was taken, as answerReleased removes one group for each release;
  // without it a later release would free the wrong keys.
  if (held) m_heldAnswers.emplace_back();
  if (!taken && !xim && !actsAtOnce) {
    // The answer goes behind the answers held.
    if (!m_heldAnswers.empty()) {
      m_heldAnswers.back().push_back({keyval, state});
    } else {
      m_unacted.push_back({keyval, state});
    }
  }
}

void ContextReplay::step(const Step& step) {
  // Timers due up to this time run before the event, those due at the very same millisecond
  // included.
  m_clock.advanceTo(m_start + step.at);
  m_transcript += std::to_string(step.at.count()) + " " + step.what;
  for (const std::string& argument : step.arguments) m_transcript += " " + argument;
  m_transcript += "\n";
  IbusClient& client = m_session->client();
  const std::string& what = step.what;
  if (what == "focus-in") {
    m_session->focusIn(this, m_sequence.capabilities, m_sequence.clientName);
    m_session->activate();
    m_focused = true;
  } else if (what == "focus-out") {
    m_session->focusOut();
    m_focused = false;
    // The shown word is dropped, so one that the application keeps needs its "takes" step ahead of
    // this one.
    apply([](ApplicationText& application) { application.showPreedit({}); });
  } else if (what == "takes") {
    apply([](ApplicationText& application) { application.takeShownWord(); });
  } else if (what == "reset") {
    m_session->reset();
  } else if (what == "caps") {
    client.setCapabilities(static_cast<unsigned>(std::stoul(step.arguments.at(0))));
  } else if (what == "caret") {
    client.setCaret({std::stoi(step.arguments.at(0)), std::stoi(step.arguments.at(1)), std::stoi(step.arguments.at(2)),
                     std::stoi(step.arguments.at(3))});
  } else if (what == "text") {
    client.setSurroundingText(Unquote(step.arguments.at(0)), static_cast<unsigned>(std::stoul(step.arguments.at(1))),
                              static_cast<unsigned>(std::stoul(step.arguments.at(2))));
  } else if (what == "key") {
    const auto [keyval, state] = KeyOf(step.arguments.at(0));
    // A sequence names only keysyms, so the keycode is 0.
    clientKey(keyval, 0, state);
  } else if (what == "comes-back") {
    if (!m_lastForwarded)
      throw std::runtime_error("no key handed on to come back at " + std::to_string(step.at.count()));
    // The client never acted on it.
    const Forwarded key = *m_lastForwarded;
    // The copy has had every change since the key was forwarded, so only that key's effect is
    // undone.
    m_application = std::move(*m_withoutLastForwarded);
    // Both are cleared before the key is handled again, because handling it may forward a key and
    // fill them anew.
    m_lastForwarded.reset();
    m_withoutLastForwarded.reset();
    clientKey(key.keyval, key.keycode, key.state & 0xFFFF);
  } else if (what == "acts") {
    if (m_unacted.empty() && m_heldAnswers.empty())
      throw std::runtime_error("no key to act on at " + std::to_string(step.at.count()));
    if (m_unacted.empty()) {
      // Acted on where its answer came at once; here it comes later.
      ++m_actsDue;
    } else {
      actOnOldest();
    }
  } else if (what == "click") {
    apply([&](ApplicationText& application) { application.placeCaret(std::stoul(step.arguments.at(0))); });
  } else if (what == "shows") {
    const std::string expected = Unquote(step.arguments.at(0));
    if (ToUtf8(m_application.preedit()) != expected)
      m_mismatches += "at " + std::to_string(step.at.count()) + " ms the word shown is \"" +
                      ToUtf8(m_application.preedit()) + "\", not \"" + expected + "\"\n";
  } else if (what == "check") {
    const std::string expected = Unquote(step.arguments.at(0));
    // Compares the text alone; the word still underlined is not part of it and is tested by
    // "shows".
    if (text() != expected)
      m_mismatches +=
          "at " + std::to_string(step.at.count()) + " ms the text is \"" + text() + "\", not \"" + expected + "\"\n";
  } else {
    throw std::runtime_error("no such step: " + what);
  }
  m_headless->settle();
}

// Does not compare the result with the sequence's expected text; that is left to the caller.
void ContextReplay::run(std::chrono::milliseconds time) {
  runUntil(m_sequence.steps.empty() ? std::chrono::milliseconds(0) : m_sequence.steps.back().at);
  settle(time);
}

// Goes on from where the last call stopped, and an earlier time runs nothing. The clock stays at
// the last step run: with steps at 0, 50 and 120, runUntil(100) leaves it at 50.
const std::string& ContextReplay::runUntil(std::chrono::milliseconds at) {
  for (; m_nextStep < m_sequence.steps.size() && m_sequence.steps[m_nextStep].at <= at; ++m_nextStep)
    step(m_sequence.steps[m_nextStep]);
  return m_transcript;
}

// The timers run before the line is written, so what they sent stands above it in the transcript.
void ContextReplay::settle(std::chrono::milliseconds time) {
  m_clock.advance(time);
  m_transcript += "(" + std::to_string(time.count()) + " ms later)\n";
  m_headless->settle();
}

std::string ContextReplay::text() const { return ToUtf8(m_application.text()); }

}  // namespace velmor::ime::ibus::testing
