#include "ime/ibus/EngineService.h"

#include <ibus.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ime/controller/ControllerLog.h"
#include "ime/ibus/AppGroupFallback.h"
#include "ime/ibus/EngineSession.h"
#include "ime/ibus/KivraEngine.h"
#include "ime/log/InputMethodLog.h"
#include "platform/settings.h"

namespace velmor::ime::ibus {
namespace {

void Disconnected(IBusBus*, gpointer self) {
  auto* callback = static_cast<std::function<void()>*>(self);
  Log("The IBus daemon went away; the engine ends", {}, LogType::Default);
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

EngineService::EngineService() : windows_(CreateFrontEndWindows()) {
  CandidateSurface* surface = &windows_->surface();
  const bool lookupTable = UseLookupTable(platform::SettingOr(kLookupTableSetting, "auto"),
                                          std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
  if (lookupTable) {
    mirror_ = std::make_unique<LookupTableMirror>(*surface, [this] { return focusedEngine_; });
    surface = mirror_.get();
    Log("Candidates also go to the IBus lookup table", {}, LogType::Info);
  }
  FrontEnd frontEnd = platform_.frontEnd(*surface, windows_->screens(), windows_->shell());
  frontEnd.openAppGroup = OpenAppGroupOrDefaults(frontEnd.openAppGroup);
  server_ = std::make_unique<InputMethodServer>(frontEnd, platform_.serverOptions());
  windows_->attach(*server_);
}

EngineService::~EngineService() {
  for (EngineSession* session : std::set<EngineSession*>(sessions_)) session->releaseControllers();
  if (factory_) {
    ibus_object_destroy(IBUS_OBJECT(factory_));
    g_object_unref(factory_);
  }
  if (bus_) {
    g_signal_handlers_disconnect_by_data(bus_, &disconnected_);
    g_object_unref(bus_);
  }
  server_.reset();
}

void EngineService::remove(EngineSession* session) { sessions_.erase(session); }

double EngineService::primaryScreenHeight() const {
  double height = 0;
  for (const Screen& screen : windows_->screens().screens()) {
    if (screen.frame.minX() == 0 && screen.frame.minY() == 0) return screen.frame.size.height;
    height = std::max(height, screen.frame.maxY());
  }
  return height;
}

IBusEngine* EngineService::CreateEngine(IBusFactory* factory, const char* name, void* self) {
  auto* service = static_cast<EngineService*>(self);
  if (!name || std::string(name) != kEngineName) return nullptr;
  const std::string path = "/com/velmor/Kivra/Engine/" + std::to_string(++service->engineNumber_);
  LogDebug("Creating the engine object " + path);
  return NewKivraEngine(*service, name, path.c_str(), ibus_service_get_connection(IBUS_SERVICE(factory)));
}

bool EngineService::start(bool startedByIbus, std::function<void()> disconnected) {
  disconnected_ = std::move(disconnected);
  ibus_init();
  bus_ = ibus_bus_new();
  if (!ibus_bus_is_connected(bus_)) {
    Log("Cannot connect to the IBus daemon; the input method cannot start", {}, LogType::Fault);
    return false;
  }
  g_signal_connect(bus_, "disconnected", G_CALLBACK(Disconnected), &disconnected_);
  factory_ = ibus_factory_new(ibus_bus_get_connection(bus_));
  g_object_ref_sink(factory_);
  g_signal_connect(factory_, "create-engine", G_CALLBACK(CreateEngine), this);
  if (startedByIbus) {
    if (ibus_bus_request_name(bus_, kComponentName, 0) == 0) {
      Log(std::string("Cannot own the bus name ") + kComponentName, {}, LogType::Fault);
      return false;
    }
  } else {
    IBusComponent* component = Component();
    g_object_ref_sink(component);
    const gboolean registered = ibus_bus_register_component(bus_, component);
    g_object_unref(component);
    if (!registered) {
      Log("Cannot register the input method's component with IBus", {}, LogType::Fault);
      return false;
    }
  }
  Log("Velmor Kivra is ready for IBus", {}, LogType::Info);
  return true;
}

}  // namespace velmor::ime::ibus
