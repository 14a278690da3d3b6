// kivra-ime-type: types key sequences through the whole input method
// controller with the real engine, and prints after each key the marked
// text, the candidates on screen and the client's text.
//
//   kivra-ime-type [options] [KEYS...]
//
// With keys on the command line they are one sequence; without, every line
// of standard input is typed in turn (the session and what it learned carry
// over from line to line). Learned words that wait because the user
// dictionary cannot be written are told on standard error after each line;
// those still not stored at the end are named there, and the exit status is
// then 1.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ime/controller/headless/HeadlessSession.h"
#include "platform/private_dir.h"
#include "platform/system_log.h"
#include "shared/text/StringConvert.h"

namespace {

using velmor::ime::SettingValue;
using velmor::ime::headless::HeadlessSession;

constexpr char kUsage[] =
    "Usage: kivra-ime-type [options] [KEYS...]\n"
    "Types KEYS through the input method's controller with the prediction engine\n"
    "and prints, for each key, the key, the marked text, the candidates on screen\n"
    "(the selected one marked with *) and the client's text; then the client's\n"
    "text on a line starting with \"= \". Without KEYS every line of standard\n"
    "input is typed in turn.\n"
    "\n"
    "Keys are separated by blanks or written together (\"n a n d r i\"); named\n"
    "keys: <BS> <SPACE> <TAB> <RET> <ESC> <UP> <DOWN> <LEFT> <RIGHT> <PGUP> <PGDN>\n"
    "<SUGGEST>, with modifiers SHIFT CTRL OPT CMD (<OPT-RET>, <SHIFT-SPACE>,\n"
    "<OPT:k>, <CMD-OPT:`>); <CMD> alone presses Command.\n"
    "\n"
    "Options:\n"
    "  --model FILE        the language model (default: the build's default model)\n"
    "  --userdict FILE     the user dictionary (default: a new one, removed at exit)\n"
    "  --seeds FOLDER      folder of sys_shortcuts.txt, sys_annotations.txt,\n"
    "                      sys_blacklist.txt (default: the input method's)\n"
    "  --set KEY=VALUE     a setting (\"true\"/\"false\" for switches), e.g.\n"
    "                      --set keyboardLayout=Tamil99 --set spaceCommitsBestWord=false\n"
    "  --engine-output     show the engine's own lines on standard error\n"
    "  -q, --final-only    print the final text only\n"
    "  -h, --help          print this help\n"
    "\n"
    "Exit status: 0 when every key was typed and every learned word stored in the\n"
    "end; 1 when learned words could not be stored in the user dictionary (named\n"
    "on standard error) or a line of keys could not be read; 2 for a bad command\n"
    "line.\n";

// What the command line asks for. The defaults of `model` and `seeds` come from macros of the
// build; an empty `userDictionary` makes main create one in a temporary folder.
struct Options {
  std::string model = VELMOR_DEFAULT_MODEL;
  std::string userDictionary;
  std::string seeds = VELMOR_SEED_FOLDER;
  std::vector<std::pair<std::string, SettingValue>> settings;
  bool finalOnly = false;
  bool engineOutput = false;
  std::vector<std::string> keys;
};

// Where the tool's own lines go: the standard output it was started with
// (the engine writes lines of its own to standard output, sent elsewhere).
FILE* report = stdout;

// Fills `options` from the arguments. False means that the fault has been told on standard error
// and main exits with 2; help prints and exits at once. An argument with a single dash that is no
// known option, such as "-x", counts as keys.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the option's value and moves `i` past it, even when it looks like
    // an option itself.
    const auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kivra-ime-type: %s needs a value\n", arg.c_str());
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (arg == "--model") {
      if (!value(options.model)) return false;
    } else if (arg == "--userdict") {
      if (!value(options.userDictionary)) return false;
    } else if (arg == "--seeds") {
      if (!value(options.seeds)) return false;
    } else if (arg == "--set") {
      std::string setting;
      if (!value(setting)) return false;
      // The first equals sign splits, so the value may hold more of them or be empty: "a=b=c" sets
      // "a" to "b=c". An empty key is refused.
      const std::size_t equals = setting.find('=');
      if (equals == std::string::npos || equals == 0) {
        std::fprintf(stderr, "kivra-ime-type: --set needs KEY=VALUE\n");
        return false;
      }
      const std::string text = setting.substr(equals + 1);
      SettingValue v = text;
      // Exactly "true" and "false" become switches; other text, "1" or "True" for example, stays a
      // string.
      if (text == "true" || text == "false") v = text == "true";
      options.settings.emplace_back(setting.substr(0, equals), v);
    } else if (arg == "--engine-output") {
      options.engineOutput = true;
    } else if (arg == "-q" || arg == "--final-only") {
      options.finalOnly = true;
    } else if (arg == "--") {
      // The rest are keys even when they begin with dashes. The inner loop leaves `i` at `argc`,
      // which ends the outer one too.
      for (++i; i < argc; ++i) options.keys.push_back(argv[i]);
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      std::fprintf(stderr, "kivra-ime-type: unknown option %s (see --help)\n", arg.c_str());
      return false;
    } else {
      options.keys.push_back(arg);
    }
  }
  return true;
}

// Invisible characters and line ends by name.
std::string Visible(const std::u16string& text) {
  // Ordinary text gathers in `plain` and is converted a run at a time, so both halves of a
  // surrogate pair reach the converter together. A real tab or line end would break the
  // tab-separated report line, hence the written names: a tab between a and b comes out as a
  // backslash and a t between them.
  std::string out;
  std::u16string plain;
  for (char16_t u : text) {
    const char* name = u == 0x200B   ? "<ZWSP>"
                       : u == 0x200C ? "<ZWNJ>"
                       : u == u'\n'  ? "\\n"
                       : u == u'\t'  ? "\\t"
                                     : nullptr;
    if (!name) {
      plain.push_back(u);
      continue;
    }
    out += velmor::text::utf16ToUtf8Lenient(plain) + name;
    plain.clear();
  }
  return out + velmor::text::utf16ToUtf8Lenient(plain);
}

// The candidate list as one field, numbered from 1: "[p0] 1.x 2.y*" is page 0 with the second of
// two selected, as `selection` counts from 0. A hidden list gives "-", whatever else the state
// holds.
std::string Candidates(HeadlessSession& session) {
  const velmor::ime::headless::SessionState state = session.state();
  if (!state.candidatesVisible) return "-";
  std::string line = "[p" + std::to_string(state.page) + "]";
  for (std::size_t i = 0; i < state.candidates.size(); ++i) {
    line += " " + std::to_string(i + 1) + "." + velmor::text::utf16ToUtf8Lenient(state.candidates[i]);
    if (static_cast<int>(i) == state.selection) line += "*";
  }
  return line;
}

// "N learned word(s)" and the verb's singular or plural form.
std::string CountOfWords(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " learned word" + (count == 1 ? std::string(" ") + one : std::string("s ") + many);
}

// After a line: says on standard error what the input method told the person
// (each notice once) and how many learned words wait because the user
// dictionary cannot be written now.
void TellWaitingWords(HeadlessSession& session, const std::string& userDictionary, std::size_t& toldAlerts) {
  // False means that learned words still wait. The shell's pending work runs before the alerts are
  // read, so an alert it raises is told after this line of keys, not the next.
  const bool stored = session.drainLearning();
  session.shell().runPending();
  const auto& alerts = session.shell().alerts();
  // `toldAlerts` belongs to the caller and lasts from line to line, so the loop starts at the
  // first alert not yet told; this counts on the list only growing.
  for (; toldAlerts < alerts.size(); ++toldAlerts) {
    // On one line: its paragraphs joined by a blank.
    std::string message;
    // "A.\n\nB." becomes "A. B.": the first line end adds a blank, the second finds one there
    // already. Line ends at the start are dropped.
    for (const char c : alerts[toldAlerts].message) {
      if (c != '\n') {
        message += c;
      } else if (!message.empty() && message.back() != ' ') {
        message += ' ';
      }
    }
    std::fprintf(stderr, "kivra-ime-type: %s\n", message.c_str());
  }
  if (stored) return;
  const velmor::ime::LearningQueue* learning = session.server().predictors().learning();
  const std::size_t waiting = learning ? learning->pending() : 0;
  std::fprintf(stderr, "kivra-ime-type: %s: the user dictionary %s cannot be written now\n",
               CountOfWords(waiting, "waits", "wait").c_str(), userDictionary.c_str());
}

// At the end: the learned words are written (those that waited get one more
// try); whether all are stored. Those that are not are named on standard
// error.
bool AllLearnedWordsStored(HeadlessSession& session, const std::string& userDictionary) {
  session.drainLearning();
  velmor::ime::LearningQueue* learning = session.server().predictors().learning();
  if (learning == nullptr) return true;
  // `finish` returns the words that are still not stored, so an empty list is success.
  const std::vector<std::u16string> lost = learning->finish();
  if (lost.empty()) return true;
  std::string words;
  for (const std::u16string& word : lost) words += (words.empty() ? "" : ", ") + velmor::text::utf16ToUtf8Lenient(word);
  std::fprintf(stderr, "kivra-ime-type: %s: the user dictionary %s cannot be written: %s\n",
               CountOfWords(lost.size(), "is not stored", "are not stored").c_str(), userDictionary.c_str(),
               words.c_str());
  return false;
}

// Types one sequence and reports it. The whole text is parsed before a key is pressed, so a faulty
// sequence changes nothing in the session; false means just this parse failure, and the caller
// picks the exit status.
bool TypeLine(HeadlessSession& session, const std::string& text, const Options& options) {
  std::string error;
  const auto keys = velmor::ime::headless::ParseKeys(text, &error);
  if (!keys) {
    std::fprintf(stderr, "kivra-ime-type: %s\n", error.c_str());
    return false;
  }
  for (const auto& key : *keys) {
    const bool consumed = session.press(key.event);
    if (options.finalOnly) continue;
    const velmor::ime::headless::SessionState state = session.state();
    std::fprintf(report, "%s\t%s\t%s\t%s%s\n", key.written.c_str(), Visible(state.markedText).c_str(),
                 Candidates(session).c_str(), Visible(state.text).c_str(), consumed ? "" : "\t(passed on)");
  }
  session.settle();
  const velmor::ime::headless::SessionState state = session.state();
  // Marked text still open at the end is added to the client's text, and both are written raw,
  // without the names that Visible gives.
  std::fprintf(report, "%s%s%s\n", options.finalOnly ? "" : "= ", velmor::text::utf16ToUtf8Lenient(state.text).c_str(),
               velmor::text::utf16ToUtf8Lenient(state.markedText).c_str());
  // `report` may have a buffer of its own, so it is flushed to bring this line out ahead of the
  // notices that follow on standard error.
  std::fflush(report);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  velmor::platform::InstallSystemLog("kivra-ime-type");
  // Anything buffered must leave before descriptor 1 is turned elsewhere, or it would go there
  // too.
  std::fflush(stdout);
  // Keeps the original standard output open under a new descriptor for the tool's own lines. If
  // that fails, `report` is `stdout` and the redirection below is skipped, since it would swallow
  // the results.
  const int reportFd = dup(STDOUT_FILENO);
  if (reportFd >= 0) report = fdopen(reportFd, "w");
  if (!report) report = stdout;
  const int sink = options.engineOutput ? dup(STDERR_FILENO) : open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (sink >= 0 && report != stdout) {
    dup2(sink, STDOUT_FILENO);
    close(sink);
  }

  std::filesystem::path temporary;
  if (options.userDictionary.empty()) {
    try {
      temporary = velmor::platform::MakePrivateTempDir("kivra-ime-type");
    } catch (const std::exception& error) {
      std::fprintf(stderr, "kivra-ime-type: %s\n", error.what());
      return 1;
    }
    options.userDictionary = (temporary / "kivrauser.data").string();
  }
  velmor::ime::headless::HeadlessOptions session;
  session.settings = options.settings;
  session.resourceFolder = options.seeds;
  const std::string model = options.model;
  // Answers for one resource alone, the model, and just when the file exists at the time of the
  // call; for other names it gives nothing. `model` is captured by copy, so the callback does not
  // depend on `options`.
  session.server.predictors.findResource = [model](std::string_view name,
                                                   std::string_view type) -> std::optional<std::string> {
    if (name == "ta_main" && type == "data" && std::filesystem::is_regular_file(model)) return model;
    return std::nullopt;
  };
  const std::string folder = std::filesystem::path(options.userDictionary).parent_path().string();
  const std::string file = std::filesystem::path(options.userDictionary).filename().string();
  // Only the folder is handed on below, so the file name has to be the fixed one.
  if (file != velmor::ime::kUserDictionaryFileName) {
    std::fprintf(stderr, "kivra-ime-type: the user dictionary must be named %s\n",
                 velmor::ime::kUserDictionaryFileName);
    return 2;
  }
  session.server.predictors.applicationSupportDirectory = [folder] {
    // A bare file name has an empty parent path, which stands for the current folder.
    return std::optional<std::string>(folder.empty() ? "." : folder);
  };

  int result = 0;
  {
    // The inner block destroys the session before the temporary folder that holds its dictionary
    // is removed.
    HeadlessSession typing(std::move(session));
    const std::string& userDictionary = options.userDictionary;
    std::size_t toldAlerts = 0;
    if (!options.keys.empty()) {
      std::string keys;
      for (const std::string& k : options.keys) keys += (keys.empty() ? "" : " ") + k;
      // Unreadable keys here are a bad command line, hence 2; a bad line of standard input gives
      // 1.
      result = TypeLine(typing, keys, options) ? 0 : 2;
      TellWaitingWords(typing, userDictionary, toldAlerts);
    } else {
      if (isatty(STDIN_FILENO))
        std::fprintf(stderr, "kivra-ime-type: type keys, one sequence per line (Ctrl-D to end)\n");
      std::string line;
      while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        // A bad line is remembered in the status, but the lines after it are still typed.
        if (!TypeLine(typing, line, options)) result = 1;
        TellWaitingWords(typing, userDictionary, toldAlerts);
      }
    }
    // The call comes first in the condition so that it runs whatever `result` is; an earlier
    // failure status is kept.
    if (!AllLearnedWordsStored(typing, userDictionary) && result == 0) result = 1;
  }
  if (!temporary.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(temporary, ignored);
  }
  return result;
}
