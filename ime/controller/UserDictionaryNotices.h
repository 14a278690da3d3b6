// Telling the person when what they type cannot be learned: the user
// dictionary could not be opened at start (damaged, made with another key, not
// a database; or its disk is full), or learned words cannot be written (disk
// full, file damaged).
// Told once per trouble, not once per word, and only while it lasts: once
// words are written again, a notice not yet shown is dropped, and a later
// trouble is told again. Called from the engine thread and from the learning
// worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace velmor::ime {

class UserDictionaryNotices {
 public:
  // Shows an alert (title, message); may be called from any thread. The
  // alert is shown only when `stillDue` (which may be asked on any thread,
  // also after the notices are gone) answers true just before it appears.
  using Show =
      std::function<void(const std::string& title, const std::string& message, std::function<bool()> stillDue)>;

  explicit UserDictionaryNotices(Show show) : m_show(std::move(show)) {}
  // Shows the notices through `show` from now on; a notice told while there
  // was none is shown now. Once this returns, the former one is no longer
  // called.
  void setShow(Show show);

  // The user dictionary at `path` could not be opened (damaged, made with
  // another key), or could not for want of space on its disk.
  void cannotOpen(const std::string& path);
  void cannotOpenForSpace(const std::string& path);
  // Learned words could not be written and are kept.
  void cannotWrite();
  // Learned words are written again: the trouble is over.
  void writtenAgain();

 private:
  void tell(const std::string& message);
  std::function<bool()> stillDue() const;

  std::mutex m_mutex;
  Show m_show;  // called under the mutex: it only hands the alert on
  bool m_told = false;
  std::string m_pending;  // told while there was nowhere to show it
  // Counts the ends of troubles: a notice is due while it has not moved.
  std::shared_ptr<std::atomic<std::uint64_t>> m_troublesOver = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace velmor::ime
