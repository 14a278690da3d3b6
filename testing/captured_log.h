// The suite's log (shared/log/Log.h) captured by a test: while a CapturedLog
// lives, every line written goes to it instead of the sink before, and the
// debug setting is as the test chose. Destroying it puts the earlier log
// back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/log/Log.h"

namespace velmor::testing {

class CapturedLog {
 public:
  struct Line {
    std::string category;
    log::Level level;
    std::string message;
  };

  // `debug`: the debug setting while capturing (debug lines are written);
  // `debugCategories` narrows it to those categories.
  explicit CapturedLog(bool debug = false, std::vector<std::string> debugCategories = {});
  ~CapturedLog();
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  std::vector<Line> Lines() const;
  // The messages, each followed by a line feed: all of them, or those at one
  // level.
  std::string Text() const;
  std::string Text(log::Level level) const;
  // Notes (debug, info and notice lines) and problems (warnings, errors and
  // critical lines), as a tool writes them to standard output and standard
  // error.
  std::string Notes() const;
  std::string Problems() const;
  // True when a message contains `part`.
  bool Contains(const std::string& part) const;

 private:
  class Recorder;
  std::string Joined(const std::function<bool(log::Level)>& chosen) const;
  std::shared_ptr<Recorder> m_recorder;
  log::Setup m_previous;
};

}  // namespace velmor::testing
