#include "ime/ibus/EngineSession.h"

#include <ibus.h>

#include <algorithm>
#include <vector>

#include "ime/controller/ControllerLog.h"
#include "ime/controller/KeySymbols.h"
#include "ime/ibus/EngineService.h"
#include "ime/ibus/InputMenuProperties.h"

namespace velmor::ime::ibus {
namespace {

// Input contexts remembered beside the focused one: a context that comes
// back keeps its word context; the least recently focused are forgotten.
constexpr std::size_t kRememberedContexts = 16;

}  // namespace

EngineSession::EngineSession(EngineService& service, IBusEngine* engine) : service_(service), engine_(engine) {
  service_.add(this);
}

EngineSession::~EngineSession() {
  releaseControllers();
  service_.remove(this);
}

void EngineSession::releaseControllers() {
  for (auto& [id, context] : contexts_) {
    if (context.active && context.controller) handedOver(context, [&] { context.controller->deactivateServer(); });
    context.controller.reset();
  }
  contexts_.clear();
  hasFocus_ = false;
  if (service_.focusedEngine() == engine_) service_.setFocusedEngine(nullptr);
}

EngineSession::Context& EngineSession::context(const std::string& id, const std::string& clientName) {
  auto found = contexts_.find(id);
  if (found != contexts_.end()) return found->second;
  Context& context = contexts_[id];
  const std::string description = "IBus input context " + (id.empty() ? std::string("(no id)") : id) +
                                  (clientName.empty() ? std::string() : " of " + clientName);
  EngineService& service = service_;
  context.client = std::make_unique<IbusClient>(description, [&service] { return service.primaryScreenHeight(); });
  context.controller = service_.server().createController(*context.client);
  return context;
}

EngineSession::Context* EngineSession::focused() {
  if (!hasFocus_) {
    // A key before any focus (a client without the focus capability): the
    // engine serves one context without an id.
    focusIn("", "");
  }
  auto found = contexts_.find(focusedId_);
  return found == contexts_.end() ? nullptr : &found->second;
}

void EngineSession::activate(Context& context) {
  if (context.active || !enabled_) return;
  context.active = true;
  context.controller->activateServer();
}

void EngineSession::deactivate(Context& context) {
  if (!context.active) return;
  context.active = false;
  context.controller->deactivateServer();
}

void EngineSession::focusIn(const std::string& id, const std::string& clientName) {
  if (hasFocus_ && focusedId_ != id) focusOut(focusedId_);
  Context& current = context(id, clientName);
  focusedId_ = id;
  hasFocus_ = true;
  current.lastFocus = ++focusCount_;
  current.client->attach(engine_);
  service_.setFocusedEngine(engine_);
  activate(current);
  registerProperties();
  forgetOldContexts();
}

void EngineSession::focusOut(const std::string& id) {
  auto found = contexts_.find(id);
  // IBus may name a context only from its second focus on: a focus-out
  // with an id the engine does not know is that of the context it knows
  // without one.
  if (found == contexts_.end() && hasFocus_ && focusedId_.empty()) found = contexts_.find(focusedId_);
  if (found == contexts_.end()) return;
  const std::string known = found->first;
  Context& context = found->second;
  // IBus puts the shown word into the field that had the focus; the
  // controller still ends the word (learning it) without sending it again.
  handedOver(context, [&] { deactivate(context); });
  context.client->attach(nullptr);
  if (hasFocus_ && focusedId_ == known) {
    hasFocus_ = false;
    if (service_.focusedEngine() == engine_) service_.setFocusedEngine(nullptr);
  }
}

void EngineSession::enable() {
  enabled_ = true;
  if (hasFocus_)
    if (Context* context = focused()) activate(*context);
}

void EngineSession::disable() {
  if (hasFocus_)
    if (Context* context = focused()) handedOver(*context, [&] { deactivate(*context); });
  enabled_ = false;
}

void EngineSession::reset() {
  if (!hasFocus_) return;
  // The stand-in for a click elsewhere: IBus has committed the shown word
  // (or the toolkit has, for a click into the text); the controller ends it.
  if (Context* context = focused()) handedOver(*context, [&] { context->controller->handleGlobalMouseEvent(); });
}

void EngineSession::setCursorLocation(int x, int y, int width, int height) {
  if (!hasFocus_) return;
  if (Context* context = focused()) context->client->setCaret({x, y, width, height});
}

bool EngineSession::processKeyEvent(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) {
  const std::optional<KeyEvent> event = KeyEventFromKeySymbol(keyval, ibus_keyval_to_unicode(keyval), state);
  if (!event) return false;
  Context* context = focused();
  if (!context) return false;
  activate(*context);
  LogDebug([&] {
    return "IBus key " + std::to_string(keyval) + " code " + std::to_string(keycode) + " state " +
           std::to_string(state);
  });
  const bool consumed = context->controller->handle(*event);
  refreshModeProperty();
  return consumed;
}

void EngineSession::pressKeySymbol(std::uint32_t keyval) {
  if (!hasFocus_) return;
  processKeyEvent(keyval, 0, 0);
}

void EngineSession::candidateClicked(std::uint32_t index) {
  if (index >= 9) return;
  pressKeySymbol(IBUS_KEY_1 + index);
}

void EngineSession::propertyActivate(const std::string& name, std::uint32_t state) {
  const std::optional<MenuAction> action = ActionOfProperty(name);
  if (!action || !hasFocus_) return;
  Context* context = focused();
  if (!context) return;
  // A toggle reports the state it goes to; the same state again changes nothing.
  if (*action == MenuAction::toggleTranslateKeys &&
      (state == PROP_STATE_CHECKED) == context->controller->translateKeys())
    return;
  context->controller->perform(*action);
  refreshModeProperty();
}

void EngineSession::registerProperties() {
  Context* context = focused();
  if (!context) return;
  const InputMenu menu = context->controller->menu();
  shownMode_ = context->controller->translateKeys();
  IBusPropList* properties = MenuProperties(menu);
  g_object_ref_sink(properties);
  ibus_engine_register_properties(engine_, properties);
  g_object_unref(properties);
}

void EngineSession::refreshModeProperty() {
  auto found = contexts_.find(focusedId_);
  if (!hasFocus_ || found == contexts_.end()) return;
  InputController& controller = *found->second.controller;
  if (controller.translateKeys() == shownMode_) return;
  shownMode_ = controller.translateKeys();
  if (IBusProperty* property = ModeProperty(controller.menu())) {
    g_object_ref_sink(property);
    ibus_engine_update_property(engine_, property);
    g_object_unref(property);
  }
}

void EngineSession::forgetOldContexts() {
  while (contexts_.size() > kRememberedContexts + 1) {
    auto oldest = contexts_.end();
    for (auto it = contexts_.begin(); it != contexts_.end(); ++it) {
      if (hasFocus_ && it->first == focusedId_) continue;
      if (oldest == contexts_.end() || it->second.lastFocus < oldest->second.lastFocus) oldest = it;
    }
    if (oldest == contexts_.end()) return;
    Context& old = oldest->second;
    handedOver(old, [&] { deactivate(old); });
    contexts_.erase(oldest);
  }
}

}  // namespace velmor::ime::ibus
