// kivra-type: types key sequences in one of the keyboard layouts and prints
// what each key gives and the final text.
//
//   kivra-type [options] [KEYS...]
//
// With keys on the command line they are one sequence; without, every line of
// standard input is a sequence of its own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "ime/controller/PreferencesManager.h"
#include "ime/controller/headless/TypingSession.h"
#include "ime/services/InputMethodPlatform.h"
#include "ime/services/InputMethodPreferences.h"
#include "platform/system_log.h"
#include "shared/text/StringConvert.h"
#include "tools/keymap/LayoutNames.h"

namespace {

using velmor::ime::headless::NotatedKey;
using velmor::ime::headless::TypingSession;
using velmor::ime::headless::TypingStep;

constexpr char kUsage[] =
    "Usage: kivra-type [options] [KEYS...]\n"
    "Types KEYS in a Tamil keyboard layout and prints, for each key, the key,\n"
    "the translator's result (\xE2\x90\xA1n: n characters removed first; \xE2\x90\x9F ends\n"
    "the count before a text that begins with a digit) and the text so far, then\n"
    "the final text on a line starting with \"= \".\n"
    "Without KEYS every line of standard input is a key sequence of its own.\n"
    "\n"
    "Keys are separated by blanks or written together (\"n a n d r i\" or\n"
    "\"nandri\"); named keys: <BS> <SPACE> <TAB> <RET> <OPT:k> <OPT-SHIFT:k>.\n"
    "\n"
    "Options:\n"
    "  -l, --layout NAME|ID   layout (default Kivra); see --list-layouts\n"
    "      --no-auto-pulli    switch the Tamil99 automatic pulli off\n"
    "      --reverse-delete   Backspace in reverse typing order (typewriter layouts)\n"
    "      --no-reverse-delete\n"
    "                         (default: the input method's setting)\n"
    "  -q, --final-only       print the final text only\n"
    "      --list-layouts     print the layouts and their ids\n"
    "  -h, --help             print this help\n";

struct Options {
  // The id FindLayout gives for "Kivra", the default the help text promises.
  std::int32_t layout = 0;
  bool autoPulli = true;
  int reverseDelete = -1;  // -1: from the preferences
  bool finalOnly = false;
  std::vector<std::string> keys;
};

// Invisible characters are shown by name in the step lines.
std::string Visible(const std::u16string& text) {
  std::u16string plain;
  std::string out;
  for (char16_t u : text) {
    if (u != 0x200B && u != 0x200C) {
      plain.push_back(u);
      continue;
    }
    // The ordinary text gathered so far goes out before the name, which keeps the order: a,
    // U+200C, b becomes "a<ZWNJ>b".
    out += velmor::text::utf16ToUtf8Lenient(plain);
    plain.clear();
    out += u == 0x200B ? "<ZWSP>" : "<ZWNJ>";
  }
  return out + velmor::text::utf16ToUtf8Lenient(plain);
}

// Reads the arguments from left to right, so a later option overrides an earlier one. False means
// the reason is already on stderr, and main then ends with 2. Help and the layout list end the
// program at once, so arguments after them are not looked at.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (arg == "--list-layouts") {
      for (const auto& l : velmor::tools::LayoutNames())
        std::printf("%2d  %.*s\n", l.id, static_cast<int>(l.name.size()), l.name.data());
      std::exit(0);
    }
    if (arg == "-l" || arg == "--layout" || arg.rfind("--layout=", 0) == 0) {
      std::string value;
      if (arg.rfind("--layout=", 0) == 0) {
        // Nine is the length of "--layout=". An empty value after it reaches FindLayout and is
        // refused there as unknown.
        value = arg.substr(9);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        std::fprintf(stderr, "kivra-type: %s needs a layout name or id\n", arg.c_str());
        return false;
      }
      const auto id = velmor::tools::FindLayout(value);
      if (!id) {
        std::fprintf(stderr, "kivra-type: unknown layout \"%s\" (see --list-layouts)\n", value.c_str());
        return false;
      }
      options.layout = *id;
    } else if (arg == "--no-auto-pulli") {
      options.autoPulli = false;
    } else if (arg == "--reverse-delete") {
      options.reverseDelete = 1;
    } else if (arg == "--no-reverse-delete") {
      options.reverseDelete = 0;
    } else if (arg == "-q" || arg == "--final-only") {
      options.finalOnly = true;
    } else if (arg == "--") {
      // Everything after "--" is typed, even text that looks like an option, such as "--help".
      for (++i; i < argc; ++i) options.keys.push_back(argv[i]);
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      // Only a double dash is refused. A lone "-" or an argument such as "-x" falls through to the
      // keys, so a minus can be typed without "--".
      std::fprintf(stderr, "kivra-type: unknown option %s (see --help)\n", arg.c_str());
      return false;
    } else {
      options.keys.push_back(arg);
    }
  }
  return true;
}

// Types one sequence from a fresh composition; false when it cannot be read.
bool TypeSequence(velmor::keymap::KeyTranslator& translator, const std::string& text, const Options& options) {
  std::string error;
  const auto strokes = velmor::ime::headless::ParseKeys(text, &error);
  if (!strokes) {
    std::fprintf(stderr, "kivra-type: %s\n", error.c_str());
    return false;
  }
  // main hands over the same translator for every input line, so a composition left from the line
  // before has to end here, or its last letters could affect this line's first key.
  translator.terminateComposition();
  TypingSession session(translator);
  for (const NotatedKey& stroke : *strokes) {
    const TypingStep step = session.Type(stroke);
    // The skip comes after Type: with -q the key must still be typed, only its step line is left
    // out.
    if (options.finalOnly) continue;
    const std::string result = step.translated ? Visible(step.result) : "(not translated)";
    std::printf("%s\t%s\t%s\n", stroke.written.c_str(), result.c_str(), Visible(session.Text()).c_str());
  }
  // The step lines show the text before this commit and the last line shows it after. A layout's
  // placeholder that still waits for its letter can therefore stand in a step line and be missing
  // from the final text.
  session.Commit();
  // The final text is printed as it is, without Visible, so that it can be used as real text: a
  // U+200C stays that character and does not become "<ZWNJ>".
  std::printf("%s%s\n", options.finalOnly ? "" : "= ", velmor::text::utf16ToUtf8Lenient(session.Text()).c_str());
  // Into a pipe or file stdout is buffered in blocks. Flushing after each sequence lets a reader
  // see the result before sending the next line, and keeps results in order with the messages on
  // stderr.
  std::fflush(stdout);
  return true;
}

}  // namespace

// Ends with 0 when everything was typed, 2 for a bad option or unreadable keys on the command
// line, and 1 when at least one line of standard input could not be read.
int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  velmor::platform::InstallSystemLog("kivra-type");

  auto translator = velmor::ime::CreateKeyTranslator(options.layout);
  // Without an option Backspace deletes as the input method does: by its own
  // setting, read as the input method reads it.
  const bool reverseDelete = options.reverseDelete >= 0 ? options.reverseDelete == 1
                                                        : velmor::ime::ReadStandardPreferenceBool(
                                                              velmor::ime::kDeleteInReverseTypingOrderKey,
                                                              velmor::ime::kDefaultDeleteInReverseTypingOrder);
  // Both settings are made once, before any key, and hold for every sequence of the run.
  translator->wytiwygDeleteInReverseTypingOrder(reverseDelete);
  translator->setAutoPulli(options.autoPulli);

  if (!options.keys.empty()) {
    std::string keys;
    // Joins the arguments with blanks into one sequence, so the arguments n, a and "<BS>" become
    // "n a <BS>", the same form as an input line.
    for (const std::string& k : options.keys) keys += (keys.empty() ? "" : " ") + k;
    return TypeSequence(*translator, keys, options) ? 0 : 2;
  }

  // The hint appears only when someone types at a terminal, and on stderr, so redirected output
  // holds nothing but results.
  if (isatty(STDIN_FILENO))
    std::fprintf(stderr, "kivra-type: layout %s; type keys, one sequence per line (--help for more, Ctrl-D to end)\n",
                 std::string(velmor::tools::LayoutNameOf(options.layout)).c_str());
  bool allRead = true;
  std::string line;
  while (std::getline(std::cin, line)) {
    // Lines that end in CR LF keep the CR after getline; without this it would reach ParseKeys as
    // part of the sequence.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // TypeSequence stands left of && so that it still runs after an earlier line has failed; the
    // other way round, one bad line would silence all that follow.
    allRead = TypeSequence(*translator, line, options) && allRead;
  }
  return allRead ? 0 : 1;
}
