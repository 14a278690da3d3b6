// The suite's one log. Every library writes its lines here, each under a
// named category (the part of the suite it comes from) at a level; where the
// lines go is a sink the program installs when it starts
// (platform/system_log.h: the system log, and standard error while
// debugging). Until one is installed, lines go to standard error.
//
// Debug lines are the only lines that may carry text the user typed (keys,
// compositions, committed, candidate or looked-up words, the text being
// read). They are written only while the debug setting is on, which is off by
// default, and they cost nothing otherwise: a debug line is either a constant
// text or a function that builds it, and the function runs only when the line
// is written. There is deliberately no overload taking a ready-made string.
//
//   inline constexpr velmor::log::Category kLog{"engine"};
//   log::Debug(kLog, "predictor initialized successfully");
//   log::Debug(kLog, [&] { return "Prefix: " + prefix; });  // built only while debugging
//   log::Error(kLog, "Failed to read header");
//
// Portable: no toolkit or system header. Thread-safe: lines from several
// threads are written one at a time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velmor::log {

// The system log's levels, from least to most severe.
enum class Level { Debug, Info, Notice, Warning, Error, Critical };

// The name of a part of the suite ("engine", "store", "reader", ...). Lines
// show it, and while debugging the debug lines of chosen categories alone can
// be written. Each library defines its own as a constant.
class Category {
 public:
  explicit constexpr Category(std::string_view name) : m_name(name) {}
  constexpr std::string_view name() const { return m_name; }

 private:
  std::string_view m_name;
};

// Where the lines go. Called for enabled lines only, one line at a time.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(const Category& category, Level level, std::string_view message) = 0;
};

struct Setup {
  std::shared_ptr<Sink> sink;  // null: standard error, "[category] message"
  bool debug = false;          // the debug setting: debug lines are written
  // While debugging, only the debug lines of these categories (empty: all).
  std::vector<std::string> debugCategories;
};

// Makes `setup` the log's and returns the one it replaces (so that a test
// can put it back).
Setup Install(Setup setup);

// True while debug lines of `category` are written: the debug setting is on
// and the category is among the chosen ones. Code that puts typed text into
// anything that may reach a log or a report asks this first.
bool DebugOn(const Category& category);

bool Enabled(const Category& category, Level level);

namespace detail {
void Emit(const Category& category, Level level, std::string_view message);
}  // namespace detail

template <typename Build>
concept LineBuilder = std::is_invocable_r_v<std::string, Build>;

inline void Write(const Category& category, Level level, std::string_view message) {
  if (Enabled(category, level)) detail::Emit(category, level, message);
}

// `build` returns the line; it runs only when the line is written.
template <LineBuilder Build>
void Write(const Category& category, Level level, Build&& build) {
  if (Enabled(category, level)) detail::Emit(category, level, build());
}

// A debug line: a constant text, or a function that builds the line.
inline void Debug(const Category& category, const char* text) { Write(category, Level::Debug, text); }
template <LineBuilder Build>
void Debug(const Category& category, Build&& build) {
  Write(category, Level::Debug, static_cast<Build&&>(build));
}

inline void Info(const Category& category, std::string_view message) { Write(category, Level::Info, message); }
inline void Notice(const Category& category, std::string_view message) { Write(category, Level::Notice, message); }
inline void Warning(const Category& category, std::string_view message) { Write(category, Level::Warning, message); }
inline void Error(const Category& category, std::string_view message) { Write(category, Level::Error, message); }
inline void Critical(const Category& category, std::string_view message) { Write(category, Level::Critical, message); }

}  // namespace velmor::log
