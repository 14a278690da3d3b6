// The engine process's service: it connects to IBus, offers the engine
// "velmorkivra" through a factory, and holds what every engine object
// shares: the platform's services, the windows, and the one input-method
// server whose controllers the engine objects create per input context.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "ime/controller/InputMethodServer.h"
#include "ime/ibus/FrontEndWindows.h"
#include "ime/ibus/KeyTrafficShell.h"
#include "ime/ibus/LookupTableMirror.h"
#include "ime/ibus/ReleaseAnswerer.h"
#include "ime/ibus/ShownSurface.h"
#include "ime/services/PlatformServices.h"

typedef struct _IBusBus IBusBus;
typedef struct _IBusEngine IBusEngine;
typedef struct _IBusFactory IBusFactory;

namespace velmor::ime::ibus {

inline constexpr char kEngineName[] = "velmorkivra";
inline constexpr char kComponentName[] = "com.velmor.inputmethod.VelmorKivra";
// The engine objects' paths: this followed by their number.
inline constexpr char kEngineObjectPaths[] = "/com/velmor/Kivra/Engine/";

class EngineSession;

// The longest the usage report's request waits for the first candidates to
// be shown, from the engine's start.
inline constexpr std::chrono::seconds kRequestsHeldAtMost{5};

class EngineService {
 public:
  // Makes the windows (the toolkit must run), the server and its front end;
  // the server takes over the predictor manager made (and started) when the
  // program started.
  explicit EngineService(std::shared_ptr<PredictorManager> predictors);
  // Engine objects let go of their controllers before the server ends.
  ~EngineService();
  EngineService(const EngineService&) = delete;
  EngineService& operator=(const EngineService&) = delete;

  // Connects to the IBus daemon and offers the engine. Started by the daemon
  // (`startedByIbus`), it takes the component's bus name; started by hand,
  // it registers the component itself. False (and logged) when IBus cannot
  // be reached. `disconnected` runs when the daemon goes away.
  bool start(bool startedByIbus, std::function<void()> disconnected);

  InputMethodServer& server() { return *m_server; }
  // The shell the controllers use (it hears of the keys' releases).
  KeyTrafficShell& shell() { return *m_shell; }
  // The height of the screen at the top-left corner, for caret locations.
  double primaryScreenHeight() const;
  // A line of `text` in a document, for caret locations that are a whole
  // text view or a baseline.
  DocumentLine documentLine(std::u16string_view text) { return m_windows->documentLine(text); }

  // The engine of the focused context (for the lookup table).
  void setFocusedEngine(IBusEngine* engine) { m_focusedEngine = engine; }
  IBusEngine* focusedEngine() const { return m_focusedEngine; }

  // A key has been handled: the first one has the candidate window's fonts
  // made ready once the main loop is idle (its candidates are being made
  // meanwhile), not when its candidates are shown.
  void keyHandled();

  // A Reset call has reached an engine object; whether one that has arrived
  // is still to come to one.
  void resetHandled() { ++m_resetsHandled; }
  bool resetOnItsWay() const { return m_releases && m_releases->resetsArrived() > m_resetsHandled; }

  // Waits, for at most `atMost`, until the engine object's client has sent
  // a call after the key IBus numbered `call`; whether it has.
  bool awaitCallAfter(IBusEngine* engine, std::uint32_t call, std::chrono::milliseconds atMost);
  // Holds the answer to the key IBus numbered `call`, and those after it,
  // until releaseAnswerHold lets the oldest hold go (ReleaseAnswerer).
  void holdAnswersFrom(std::uint32_t call);
  void releaseAnswerHold();

  // Whether the releases for the engine object are answered as taken (its
  // focused client takes the keys the engine hands on).
  void setReleasesTaken(IBusEngine* engine, bool taken);

  void add(EngineSession* session) { m_sessions.insert(session); }
  void remove(EngineSession* session);

 private:
  static IBusEngine* CreateEngine(IBusFactory* factory, const char* name, void* self);
  // Sends the HTTP requests held since the start (once the main loop is
  // idle after the first candidates were shown, or after a while).
  void releaseRequests();

  PlatformServices m_platform;
  std::unique_ptr<FrontEndWindows> m_windows;
  std::unique_ptr<KeyTrafficShell> m_shell;
  std::unique_ptr<LookupTableMirror> m_mirror;
  std::unique_ptr<ShownSurface> m_shown;
  std::unique_ptr<InputMethodServer> m_server;
  IBusBus* m_bus = nullptr;
  IBusFactory* m_factory = nullptr;
  std::unique_ptr<ReleaseAnswerer> m_releases;
  IBusEngine* m_focusedEngine = nullptr;
  std::set<EngineSession*> m_sessions;
  std::function<void()> m_disconnected;
  unsigned m_engineNumber = 0;
  std::uint64_t m_resetsHandled = 0;
  bool m_candidatesPrepared = false;
  unsigned m_prepareSource = 0;  // the idle task that prepares them, until it has run
  unsigned m_releaseSource = 0;  // the task that sends the requests held, until it has run
};

}  // namespace velmor::ime::ibus
