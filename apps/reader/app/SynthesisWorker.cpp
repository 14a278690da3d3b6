/*
 * Runs a queue of lines on one thread, first in, first out. m_mutex guards m_jobs and m_closing;
 * m_wake tells Run that one of them has changed.
 */
#include "apps/reader/app/SynthesisWorker.h"

#include <exception>

#include "apps/reader/app/ReaderLog.h"
#include "apps/reader/tts/engine/TarnelEngine.h"
#include "shared/log/Join.h"

namespace velmor::reader {

// Run starts here, so m_thread must stay the last member declared: the queue, mutex and flag have
// to exist first.
SynthesisWorker::SynthesisWorker(std::unique_ptr<tts::TarnelEngine> engine)
    : m_engine(std::move(engine)), m_thread([this] { Run(); }) {}

SynthesisWorker::~SynthesisWorker() {
  {
    std::lock_guard lock(m_mutex);
    m_closing = true;
    m_jobs.clear();
  }
  m_wake.notify_all();
  m_thread.join();
}

void SynthesisWorker::Submit(std::string text, std::string wavPath, Done done) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back({std::move(text), std::move(wavPath), std::move(done)});
  }
  m_wake.notify_one();
}

void SynthesisWorker::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
      if (m_closing) return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    std::string file;
    try {
      file = m_engine->AudioFileForString(job.text, job.wavPath, 1.0f);
    } catch (const std::exception& error) {
      log::Error(kReaderLog, log::Join("Cannot speak the line: ", error.what()));
    }
    // Called without the lock, so the callback may itself call Submit; after a caught error the
    // file name is still empty.
    job.done(file);
  }
}

}  // namespace velmor::reader
