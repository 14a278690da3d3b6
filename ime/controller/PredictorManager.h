// The one predictor of the process and its start-up: create the engine, load
// the language model from the resources, attach the user dictionary in the
// app group's Application Support folder and maintain it.
//
// The predictor lives on an engine thread of its own, which starts it and
// then runs the jobs the controllers post (making candidates, seeding a new
// store, removing a word) one after another. Neither the start nor a job ever
// holds up a key: the controllers post and go on, and the results come back
// to them on the main loop. A front end starts the predictor when the program
// starts (startInBackground); otherwise the first job starts it.
//
// The user dictionary's key is derived (the longest step of the start) on a
// thread of its own while the model loads. Once the model is there, jobs
// that only read (candidates, postReading) run on the model alone, ahead of
// the others, until the key is ready; then the store opens and every job runs
// in the order posted. A job can tell which it got from started().
//
// The manager also owns the learning queue (LearningQueue.h), whose worker
// writes through a predictor of its own on the same user dictionary. The
// queue exists once the start has made the shared predictor; a controller
// hands its learning to it through a job, so what it learns before then
// waits for the start instead of being lost. The manager tells the person,
// once, when the user dictionary cannot be opened or written
// (UserDictionaryNotices.h). A user dictionary that does not open is left as
// it is: the engine answers from the model alone, and learning keeps its
// words until the file opens. Once the learning worker opens it (the disk
// that was full has space again), the shared predictor takes it up too, in a
// job: its key is derived first on the worker's thread, so that neither a
// key nor the candidates wait for it. The file is then prepared as for a new
// controller (seeded when empty, its blacklist loaded); no alert is shown for
// it, and a later trouble is told again. Its pruning waits for the next
// start.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ime/controller/LearningQueue.h"
#include "ime/controller/PredictionEngine.h"
#include "ime/controller/UserDictionaryNotices.h"

namespace velmor::ime {

struct PredictorStartup {
  // The path of a resource (name and type, "ta_main" and "data"), or none.
  std::function<std::optional<std::string>(std::string_view name, std::string_view type)> findResource;
  // The app group's "Library/Application Support" folder, or none.
  std::function<std::optional<std::string>()> applicationSupportDirectory;
  // Creates a predictor (PredictionEngine::Create unless replaced).
  std::function<std::shared_ptr<PredictionEngine>(bool debugMode)> create;
  // The learning worker's predictor on the user dictionary at the path (empty
  // when there is none). Default: a new predictor with that user dictionary.
  std::function<std::shared_ptr<PredictionEngine>(const std::string& userDictionaryPath)> openLearningPredictor;
  // Derives the user dictionary's key for the file at the path, on a thread
  // of its own (userdict::PrepareStoreKey unless replaced).
  std::function<void(const std::string& userDictionaryPath)> prepareStoreKey;
  // Whether learning waits for the store's write lock (on by default).
  bool waitForStoreLock = true;
  // The learning queue's retry interval, fold delay and limit (its callbacks
  // are the manager's).
  LearningQueueOptions learning;
  // Shows an alert (title, message) from any thread: the notices that the
  // user dictionary cannot be opened or written. None: nothing is shown.
  UserDictionaryNotices::Show showAlert;
};

inline constexpr char kUserDictionaryFileName[] = "kivrauser.data";

class PredictorManager {
 public:
  // A job on the engine thread, with the shared predictor (null when it
  // could not be created).
  using Job = std::function<void(PredictionEngine*)>;

  explicit PredictorManager(PredictorStartup startup);
  // Runs the jobs still queued, writes the queued learning, then releases the
  // predictor.
  ~PredictorManager();
  PredictorManager(const PredictorManager&) = delete;
  PredictorManager& operator=(const PredictorManager&) = delete;

  // Starts the predictor on the engine thread now.
  void startInBackground();
  // Runs `job` on the engine thread after the jobs posted before it. While
  // there is no predictor, the start (creation, model, store) runs first;
  // while creation fails, it is tried again before each job.
  void post(Job job);
  // Like post, for a job that only reads: while the start waits for the user
  // dictionary's key, it runs on the model alone, before the jobs that wait
  // for the store.
  void postReading(Job job);
  // Whether the start has run (whatever its outcome): from then on a job
  // waits for no model or store, and runs with the user dictionary when it
  // opened.
  bool started() const { return m_started.load(); }
  // Waits until every job posted so far has run, at most `limit` (none: as
  // long as it takes). True when the engine thread is idle.
  bool waitIdle(std::optional<std::chrono::milliseconds> limit = std::nullopt);

  // The shared predictor, or none when it could not be created; waits for
  // the engine thread (starting the predictor if need be). For callers off
  // the key path, such as tools and tests, that use it while no job runs.
  std::shared_ptr<PredictionEngine> getPredictor();

  // The learning queue: present once the start has made the predictor.
  LearningQueue* learning();

  // Where the notices about the user dictionary are shown from now on (none:
  // nothing is shown), in place of the start-up's showAlert. A notice that
  // came while there was none is shown here.
  void setAlert(UserDictionaryNotices::Show show);

 private:
  struct Queued {
    Job job;
    bool reading = false;
  };
  void enqueue(Queued queued);
  void run();
  void start();
  // The user dictionary's path; its key is derived meanwhile.
  std::optional<std::string> userDictionaryFile();
  // Runs the reading jobs, as they come, until the key is ready.
  void runReadingJobsUntilKeyReady();
  // The learning queue's options, its callbacks telling the notices.
  LearningQueueOptions learningOptions() const;
  // On the learning worker's thread, once it has opened the user dictionary
  // at `path`: when the start could not open it on the shared predictor, its
  // key is derived here and a job opens it there (takeUpUserDictionary).
  void userDictionaryOpened(const std::string& path);
  void takeUpUserDictionary(PredictionEngine* predictor, const std::string& path);

  PredictorStartup m_startup;
  std::shared_ptr<UserDictionaryNotices> m_notices;
  std::shared_ptr<PredictionEngine> m_predictor;  // the engine thread's
  std::atomic<bool> m_started{false};
  // The start could not open the user dictionary on the shared predictor,
  // and it has not been opened there since.
  std::atomic<bool> m_userDictionaryClosed{false};

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<Queued> m_jobs;
  bool m_startRequested = false;
  bool m_keyReady = false;
  std::thread m_keyDerivation;
  bool m_running = false;
  bool m_stopping = false;
  bool m_takeUpPosted = false;  // a job that opens the user dictionary waits
  std::thread m_engine;
  std::unique_ptr<LearningQueue> m_learning;
};

}  // namespace velmor::ime
