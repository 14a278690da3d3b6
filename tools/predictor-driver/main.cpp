// velmor-predictor-driver: drives the prediction engine through its flat
// interface as the input method does, for trying the engine by hand and for
// scripted checks.
//
//   velmor-predictor-driver --model FILE --userdict FILE [--seeds FOLDER]
//                           [--script tamil|brahmi] [--annotations none|meaning|translit]
//                           [--max N] [--debug]
//
// After the start-up it reads commands from standard input, one a line:
//   predict PREFIX   completions of the prefix
//   next [PREFIX]    next words after the committed context
//   commit WORD      learns the word with its context, as a commit does
//   remove WORD      removes the word (a model word is blacklisted)
//   reset            forgets the context
// Each answer is a line "status N" (for remove also "result R"), then one line
// per candidate: word, annotation, frequency, word id, score and the flags
// "u" (user word) and "e" (emoji), separated by tabs.
//
// A user dictionary that does not open, and each committed word that could
// not be stored because the user dictionary cannot be written, are also told
// on standard error; the exit status is then 1.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "shared/text/StringConvert.h"
#include "tools/predictor-driver/PredictorSession.h"

namespace {

using velmor::predictordriver::Candidate;
using velmor::predictordriver::PredictorSession;
using velmor::predictordriver::SessionPaths;

int usage() {
  std::cerr << "usage: velmor-predictor-driver --model FILE --userdict FILE [--seeds FOLDER]\n"
               "         [--script tamil|brahmi] [--annotations none|meaning|translit] [--max N] [--debug]\n"
               "then commands on standard input: predict PREFIX | next [PREFIX] | commit WORD | remove WORD | reset\n";
  return 2;
}

// A lone surrogate in a text shows as U+FFFD.
void print(PredictorStatus status, const std::vector<Candidate>& candidates) {
  std::cout << "status " << status << '\n';
  for (const Candidate& c : candidates) {
    std::cout << velmor::text::utf16ToUtf8Lenient(c.word) << '\t' << velmor::text::utf16ToUtf8Lenient(c.annotation)
              << '\t' << c.frequency << '\t' << c.wordId << '\t' << c.finalScore << '\t' << (c.userWord ? "u" : "")
              << (c.isEmoji ? "e" : "") << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  SessionPaths paths;
#ifdef VELMOR_SEED_FOLDER
  paths.seedFolder = VELMOR_SEED_FOLDER;
#endif
  TargetScript script = TARGET_SCRIPT_TAMIL;
  AnnotationDataType annotations = ANNOTATION_NONE;
  size_t maxResults = 10;
  bool debug = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--debug") {
      debug = true;
    } else if (!hasValue) {
      return usage();
    } else if (option == "--model") {
      paths.model = argv[++i];
    } else if (option == "--userdict") {
      paths.userDictionary = argv[++i];
    } else if (option == "--seeds") {
      paths.seedFolder = argv[++i];
    } else if (option == "--script") {
      const std::string value = argv[++i];
      if (value != "tamil" && value != "brahmi") return usage();
      script = value == "brahmi" ? TARGET_SCRIPT_BRAHMI : TARGET_SCRIPT_TAMIL;
    } else if (option == "--annotations") {
      const std::string value = argv[++i];
      if (value == "none") {
        annotations = ANNOTATION_NONE;
      } else if (value == "meaning") {
        annotations = ANNOTATION_MEANING;
      } else if (value == "translit") {
        annotations = ANNOTATION_TRANSLITERATION;
      } else {
        return usage();
      }
    } else if (option == "--max") {
      try {
        maxResults = std::stoul(argv[++i]);
      } catch (const std::exception&) {
        return usage();
      }
    } else {
      return usage();
    }
  }
  if (paths.model.empty() || paths.userDictionary.empty()) return usage();

  PredictorSession session(paths, debug);
  const auto& report = session.startup();
  std::cout << "startup create " << report.create << " initialize " << report.initialize << " userdict "
            << report.setUserDictionary << " maintain " << report.maintain << " seeded " << (report.seeded ? 1 : 0)
            << " blacklist " << report.loadBlacklist << '\n';
  if (!session.handle()) return 1;
  if (report.setUserDictionary == PREDICTOR_ERROR_DISK_FULL) {
    std::cerr << "velmor-predictor-driver: the user dictionary " << paths.userDictionary
              << " could not be opened: the disk it is on is full\n";
  } else if (report.setUserDictionary != PREDICTOR_SUCCESS) {
    std::cerr << "velmor-predictor-driver: the user dictionary " << paths.userDictionary << " could not be opened\n";
  }
  int exitStatus = 0;

  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t blank = line.find(' ');
    const std::string command = line.substr(0, blank);
    std::u16string argument;
    try {
      if (blank != std::string::npos) argument = velmor::text::utf8ToUtf16(line.substr(blank + 1));
    } catch (const std::exception&) {
      std::cout << "error: the line is not UTF-8\n";
      continue;
    }
    std::vector<Candidate> candidates;
    if (command == "predict") {
      print(session.predict(argument, candidates, script, annotations, maxResults), candidates);
    } else if (command == "next") {
      print(session.next(argument, candidates, script, annotations, maxResults), candidates);
    } else if (command == "commit") {
      const PredictorStatus status = session.commit(argument);
      std::cout << "status " << status << '\n';
      if (status == PREDICTOR_ERROR_STORE_UNAVAILABLE) {
        std::cerr << "velmor-predictor-driver: " << velmor::text::utf16ToUtf8Lenient(argument)
                  << " was not stored: the user dictionary cannot be written\n";
        exitStatus = 1;
      }
    } else if (command == "remove") {
      int64_t result = 0;
      const PredictorStatus status = session.remove(argument, result);
      std::cout << "status " << status << " result " << result << '\n';
    } else if (command == "reset") {
      session.clearContext();
      std::cout << "status 0\n";
    } else if (!command.empty()) {
      std::cout << "error: unknown command " << command << '\n';
    }
    std::cout << std::flush;
  }
  return exitStatus;
}
