#include "apps/reader/app/SynthesisWorker.h"

#include <exception>
#include <iostream>

#include "apps/reader/tts/engine/TarnelEngine.h"

namespace velmor::reader {

SynthesisWorker::SynthesisWorker(std::unique_ptr<tts::TarnelEngine> engine)
    : engine_(std::move(engine)), thread_([this] { Run(); }) {}

SynthesisWorker::~SynthesisWorker() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void SynthesisWorker::Submit(std::string text, std::string wavPath, Done done) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(text), std::move(wavPath), std::move(done)});
  }
  wake_.notify_one();
}

void SynthesisWorker::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
      if (closing_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    std::string file;
    try {
      file = engine_->AudioFileForString(job.text, job.wavPath, 1.0f);
    } catch (const std::exception& error) {
      std::cerr << "Cannot speak the line: " << error.what() << std::endl;
    }
    job.done(file);
  }
}

}  // namespace velmor::reader
