/*
 * Sets up the input method server with its windows and candidate surfaces, and puts it on the IBus
 * daemon's bus. The constructor builds everything that needs no bus; start() then connects and
 * offers the factory through which IBus gets its engine objects. Until start() has connected, the
 * calls about held answers and releases do nothing. Work put off to the main loop is kept by
 * source id, so that the destructor can remove it before the service goes.
 */
#include "ime/ibus/EngineService.h"

#include <ibus.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ime/controller/ControllerLog.h"
#include "ime/ibus/AppGroupFallback.h"
#include "ime/ibus/EngineSession.h"
#include "ime/ibus/KivraEngine.h"
#include "platform/settings.h"

namespace velmor::ime::ibus {
namespace {

// `self` is the address of the service's m_disconnected, not the service; the destructor
// disconnects the handler by that same address.
void Disconnected(IBusBus*, gpointer self) {
  auto* callback = static_cast<std::function<void()>*>(self);
  log::Notice(kImeLog, "The IBus daemon went away; the engine ends");
  if (*callback) (*callback)();
}

// The component the engine registers when it was started by hand (the
// daemon reads the same from the component file otherwise).
IBusComponent* Component() {
  IBusComponent* component =
      ibus_component_new(kComponentName, "Velmor Kivra Tamil input method", "", "", "Velmor", "", "", "velmorkivra");
  IBusEngineDesc* engine = ibus_engine_desc_new(kEngineName, "Velmor Kivra", "Tamil input with word predictions", "ta",
                                                "", "Velmor", "", "us");
  ibus_component_add_engine(component, engine);
  return component;
}

}  // namespace

// The shell is built from the windows, so m_windows has to be declared before m_shell: members are
// initialised in the order of their declaration.
EngineService::EngineService(std::shared_ptr<PredictorManager> predictors)
    : m_windows(CreateFrontEndWindows()), m_shell(std::make_unique<KeyTrafficShell>(m_windows->shell())) {
  // `surface` is the outermost surface so far: the windows' own, then the lookup table's mirror
  // where it is used, then m_shown. Each wraps the one before, and the front end gets the last.
  CandidateSurface* surface = &m_windows->surface();
  const bool lookupTable = UseLookupTable(platform::SettingOr(kLookupTableSetting, "auto"),
                                          std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
  if (lookupTable) {
    m_mirror = std::make_unique<LookupTableMirror>(*surface, [this] { return m_focusedEngine; });
    surface = m_mirror.get();
    log::Info(kImeLog, "Candidates also go to the IBus lookup table");
  }
  // The daily usage report, sent when a context is first focused, would
  // load libcurl and its many libraries while the first keys are typed (the
  // loader's lock holds up the main loop meanwhile): its request waits until
  // the first candidates are shown and the main loop is idle, at most a
  // while from the start.
  m_platform.http().hold();
  m_shown = std::make_unique<ShownSurface>(*surface, [this] {
    // m_releaseSource stands for one source at a time: candidates shown replace the timeout set
    // below, or an idle call still waiting, with a new idle call.
    if (m_releaseSource) g_source_remove(m_releaseSource);
    m_releaseSource = g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer self) {
          static_cast<EngineService*>(self)->releaseRequests();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  });
  surface = m_shown.get();
  m_releaseSource = g_timeout_add_seconds(
      static_cast<guint>(kRequestsHeldAtMost.count()),
      [](gpointer self) {
        static_cast<EngineService*>(self)->releaseRequests();
        return G_SOURCE_REMOVE;
      },
      this);
  FrontEnd frontEnd = m_platform.frontEnd(*surface, m_windows->screens(), *m_shell);
  frontEnd.openAppGroup = OpenAppGroupOrDefaults(frontEnd.openAppGroup);
  ServerOptions options = m_platform.serverOptions();
  options.predictorManager = std::move(predictors);
  m_server = std::make_unique<InputMethodServer>(frontEnd, std::move(options));
  // The windows can be attached only now, as they need the server, which was itself built from
  // their surface and screens.
  m_windows->attach(*m_server);
}

EngineService::~EngineService() {
  // A usage report still on its way ends first: its answer is handed to the
  // shell and the server, which go below.
  m_platform.http().finish();
  if (m_prepareSource) g_source_remove(m_prepareSource);
  if (m_releaseSource) g_source_remove(m_releaseSource);
  // Goes over a copy, as remove() erases from m_sessions and would upset a loop over the set
  // itself.
  for (EngineSession* session : std::set<EngineSession*>(m_sessions)) session->releaseControllers();
  // Its callback holds a bare pointer to the shell, and it was built on the bus's connection, so
  // it ends before either of them.
  m_releases.reset();
  if (m_factory) {
    ibus_object_destroy(IBUS_OBJECT(m_factory));
    g_object_unref(m_factory);
  }
  if (m_bus) {
    // The unref below need not end the bus object if something else holds it, so the handler must
    // not be left pointing into this service.
    g_signal_handlers_disconnect_by_data(m_bus, &m_disconnected);
    g_object_unref(m_bus);
  }
  // The server goes after the sessions have let go of their controllers, and while the windows and
  // the shell, members destroyed after this body, still exist.
  m_server.reset();
}

void EngineService::remove(EngineSession* session) { m_sessions.erase(session); }

void EngineService::releaseRequests() {
  // The source calling this ends as it returns. Its id is forgotten first, or a later
  // g_source_remove would be given a source that is gone.
  m_releaseSource = 0;
  m_platform.http().release();
}

// Only the first call does anything: it has the candidates prepared once for the life of the
// service.
void EngineService::keyHandled() {
  if (m_candidatesPrepared) return;
  m_candidatesPrepared = true;
  // At idle priority: keys still waiting are answered first.
  m_prepareSource = g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer self) {
        auto* service = static_cast<EngineService*>(self);
        service->m_prepareSource = 0;
        service->m_windows->prepareCandidates();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

// The primary screen is the one whose frame starts at 0,0. Where none does, the largest maxY
// stands in: 1080 and 1100 give 1100. With no screens the height is 0.
double EngineService::primaryScreenHeight() const {
  double height = 0;
  for (const Screen& screen : m_windows->screens().screens()) {
    if (screen.frame.minX() == 0 && screen.frame.minY() == 0) return screen.frame.size.height;
    height = std::max(height, screen.frame.maxY());
  }
  return height;
}

IBusEngine* EngineService::CreateEngine(IBusFactory* factory, const char* name, void* self) {
  auto* service = static_cast<EngineService*>(self);
  if (!name || std::string(name) != kEngineName) return nullptr;
  // The number goes up before each use, so no two engine objects of this service share a path; the
  // calls to m_releases below tell engines apart by it.
  const std::string path = kEngineObjectPaths + std::to_string(++service->m_engineNumber);
  log::Debug(kImeLog, [&] { return "Creating the engine object " + path; });
  return NewKivraEngine(*service, name, path.c_str(), ibus_service_get_connection(IBUS_SERVICE(factory)));
}

void EngineService::setReleasesTaken(IBusEngine* engine, bool taken) {
  if (!m_releases || !engine) return;
  const gchar* path = ibus_service_get_object_path(IBUS_SERVICE(engine));
  if (path) m_releases->setReleasesTaken(path, taken);
}

void EngineService::holdAnswersFrom(std::uint32_t call) {
  if (m_releases) m_releases->holdAnswersFrom(call);
}

void EngineService::releaseAnswerHold() {
  if (m_releases) m_releases->releaseHold();
}

// False also when there is nothing to wait with: before start() has connected, without an engine,
// or for an engine with no object path.
bool EngineService::awaitCallAfter(IBusEngine* engine, std::uint32_t call, std::chrono::milliseconds atMost) {
  if (!m_releases || !engine) return false;
  const gchar* path = ibus_service_get_object_path(IBUS_SERVICE(engine));
  return path && m_releases->awaitCallAfter(path, call, atMost);
}

bool EngineService::start(bool startedByIbus, std::function<void()> disconnected) {
  m_disconnected = std::move(disconnected);
  ibus_init();
  m_bus = ibus_bus_new();
  // Returning here leaves m_releases and m_factory null, which the destructor and the calls above
  // check for.
  if (!ibus_bus_is_connected(m_bus)) {
    log::Critical(kImeLog, "Cannot connect to the IBus daemon; the input method cannot start");
    return false;
  }
  g_signal_connect(m_bus, "disconnected", G_CALLBACK(Disconnected), &m_disconnected);
  m_releases = std::make_unique<ReleaseAnswerer>(ibus_bus_get_connection(m_bus), kEngineObjectPaths,
                                                 [shell = m_shell.get()] { shell->releaseAnswered(); });
  m_factory = ibus_factory_new(ibus_bus_get_connection(m_bus));
  g_object_ref_sink(m_factory);
  // The factory and its handler are in place before the name is requested or the component
  // registered, since from then on the daemon may ask for an engine.
  g_signal_connect(m_factory, "create-engine", G_CALLBACK(CreateEngine), this);
  if (startedByIbus) {
    if (ibus_bus_request_name(m_bus, kComponentName, 0) == 0) {
      log::Critical(kImeLog, std::string("Cannot own the bus name ") + kComponentName);
      return false;
    }
  } else {
    IBusComponent* component = Component();
    // Component() returns a floating reference; taking it here keeps the component alive through
    // the registration, and the unref after it lets it go whether or not that worked.
    g_object_ref_sink(component);
    const gboolean registered = ibus_bus_register_component(m_bus, component);
    g_object_unref(component);
    if (!registered) {
      log::Critical(kImeLog, "Cannot register the input method's component with IBus");
      return false;
    }
  }
  log::Info(kImeLog, "Velmor Kivra is ready for IBus");
  return true;
}

}  // namespace velmor::ime::ibus
