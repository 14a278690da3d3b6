// The thread on which the reader's lines are spoken into WAV files, so that
// the window goes on answering while the speech engine works (a line takes a
// good part of a second). The engine belongs to this thread alone and
// speaks one line at a time.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace velmor::tts {
class TarnelEngine;
}

namespace velmor::reader {

class SynthesisWorker {
 public:
  // Gets the spoken file's path, or the empty string when the line could
  // not be spoken; called on the worker's thread.
  using Done = std::function<void(const std::string& file)>;

  explicit SynthesisWorker(std::unique_ptr<tts::TarnelEngine> engine);
  // Finishes the line in hand, drops the lines not begun (their callbacks
  // are not called) and ends the thread.
  ~SynthesisWorker();
  SynthesisWorker(const SynthesisWorker&) = delete;
  SynthesisWorker& operator=(const SynthesisWorker&) = delete;

  // Queues a line: `text` (UTF-8) is spoken into `wavPath` at the engine's
  // own rate, then `done` is called.
  void Submit(std::string text, std::string wavPath, Done done);

 private:
  struct Job {
    std::string text, wavPath;
    Done done;
  };
  void Run();

  std::unique_ptr<tts::TarnelEngine> m_engine;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  bool m_closing = false;
  std::thread m_thread;
};

}  // namespace velmor::reader
