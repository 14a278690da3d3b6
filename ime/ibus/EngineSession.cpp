#include "ime/ibus/EngineSession.h"

#include <ibus.h>

#include <algorithm>
#include <vector>

#include "ime/controller/ControllerLog.h"
#include "ime/controller/KeySymbols.h"
#include "ime/controller/TextBeforeCaret.h"
#include "ime/ibus/EngineService.h"
#include "ime/ibus/InputMenuProperties.h"
#include "ime/ibus/QtPassedKeys.h"

namespace velmor::ime::ibus {
namespace {

// Input contexts remembered beside the focused one: a context that comes
// back keeps its word context; the least recently focused are forgotten.
constexpr std::size_t kRememberedContexts = 16;

// The client name of IBus's own input context, which has the focus while no
// application's has.
constexpr char kIbusStandInClient[] = "fake";

}  // namespace

EngineSession::EngineSession(EngineService& service, IBusEngine* engine)
    : m_service(service), m_engine(engine), m_port(engine) {
  m_service.add(this);
}

EngineSession::~EngineSession() {
  releaseControllers();
  m_service.remove(this);
}

void EngineSession::releaseControllers() {
  for (auto& [id, context] : m_contexts) context.session->release();
  m_contexts.clear();
  m_hasFocus = false;
  if (m_service.focusedEngine() == m_engine) m_service.setFocusedEngine(nullptr);
}

EngineSession::Context& EngineSession::context(const std::string& id, const std::string& clientName) {
  auto found = m_contexts.find(id);
  if (found != m_contexts.end()) return found->second;
  Context& context = m_contexts[id];
  const std::string description = "IBus input context " + (id.empty() ? std::string("(no id)") : id) +
                                  (clientName.empty() ? std::string() : " of " + clientName);
  EngineService& service = m_service;
  auto client = std::make_unique<IbusClient>(
      description, [&service] { return service.primaryScreenHeight(); },
      [&service](std::u16string_view text) { return service.documentLine(text); });
  client->setResetOnItsWay([&service] { return service.resetOnItsWay(); });
  client->setAnswerRelease([&service] { service.releaseAnswerHold(); });
  context.session = std::make_unique<ContextSession>(std::move(client), m_service.server());
  return context;
}

EngineSession::Context* EngineSession::focused() {
  if (!m_hasFocus) {
    // A key before any focus (a client without the focus capability): the
    // engine serves one context without an id.
    focusIn("", "");
  }
  auto found = m_contexts.find(m_focusedId);
  return found == m_contexts.end() ? nullptr : &found->second;
}

void EngineSession::focusIn(const std::string& id, const std::string& clientName) {
  log::Debug(kImeLog, [&] { return "IBus focus in " + id + " of " + clientName; });
  if (m_hasFocus && m_focusedId != id) focusOut(m_focusedId);
  settleWordLeftWithIbus(clientName);
  Context& current = context(id, clientName);
  m_focusedId = id;
  m_hasFocus = true;
  current.lastFocus = ++m_focusCount;
  current.session->focusIn(&m_port, m_engine->client_capabilities, clientName);
  m_service.setReleasesTaken(m_engine, current.session->client().takesForwardedKeys());
  m_service.setFocusedEngine(m_engine);
  if (m_enabled) current.session->activate();
  registerProperties();
  forgetOldContexts();
}

void EngineSession::focusOut(const std::string& id) {
  log::Debug(kImeLog, [&] { return "IBus focus out " + id; });
  auto found = m_contexts.find(id);
  // IBus may name a context only from its second focus on: a focus-out
  // with an id the engine does not know is that of the context it knows
  // without one.
  if (found == m_contexts.end() && m_hasFocus && m_focusedId.empty()) found = m_contexts.find(m_focusedId);
  if (found == m_contexts.end()) return;
  const std::string known = found->first;
  ContextSession& context = *found->second.session;
  const std::u16string word = context.focusOut();
  if (!word.empty() && context.client().leavesTheWordToIbus()) m_wordLeftWithIbus = LeftWord{known, word};
  if (m_hasFocus && m_focusedId == known) {
    m_hasFocus = false;
    m_service.setReleasesTaken(m_engine, false);
    if (m_service.focusedEngine() == m_engine) m_service.setFocusedEngine(nullptr);
  }
}

void EngineSession::settleWordLeftWithIbus(const std::string& nextClientName) {
  if (!m_wordLeftWithIbus) return;
  const LeftWord left = std::move(*m_wordLeftWithIbus);
  m_wordLeftWithIbus.reset();
  // IBus put it into its field; or IBus does not name the contexts, and
  // nothing tells.
  if (nextClientName == kIbusStandInClient || nextClientName.empty()) return;
  auto found = m_contexts.find(left.context);
  if (found == m_contexts.end()) return;
  log::Debug(kImeLog, "The word being typed was dropped by IBus when the focus moved: given back on return");
  found->second.session->client().oweWord(left.word);
}

void EngineSession::enable() {
  log::Debug(kImeLog, "IBus enable");
  m_enabled = true;
  if (m_hasFocus)
    if (Context* context = focused()) context->session->activate();
}

void EngineSession::disable() {
  log::Debug(kImeLog, "IBus disable");
  // Switching the engine off, IBus puts the shown word into the field.
  m_wordLeftWithIbus.reset();
  if (m_hasFocus)
    if (Context* context = focused()) context->session->disable();
  m_enabled = false;
}

void EngineSession::reset() {
  m_service.resetHandled();
  if (!m_hasFocus) return;
  if (Context* context = focused()) context->session->reset();
}

void EngineSession::setCursorLocation(int x, int y, int width, int height) {
  if (!m_hasFocus) return;
  if (Context* context = focused()) context->session->client().setCaret({x, y, width, height});
}

void EngineSession::setCapabilities(std::uint32_t capabilities) {
  log::Debug(kImeLog, [&] { return "IBus capabilities " + std::to_string(capabilities); });
  if (!m_hasFocus) return;
  if (Context* context = focused()) {
    context->session->client().setCapabilities(capabilities);
    m_service.setReleasesTaken(m_engine, context->session->client().takesForwardedKeys());
  }
}

void EngineSession::setSurroundingText(const std::string& text, unsigned cursor, unsigned anchor) {
  if (!m_hasFocus) return;
  if (Context* context = focused()) context->session->client().setSurroundingText(text, cursor, anchor);
}

bool EngineSession::processKeyEvent(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state, bool fromClient) {
  if (state & IBUS_RELEASE_MASK) m_service.shell().releaseAnswered();  // answered below: no key takes a release
  Context* context = focused();
  if (!context) return false;
  // Where the engine hands keys on itself, the client gets no release from
  // IBus (see ReleaseAnswerer).
  if ((state & IBUS_RELEASE_MASK) && context->session->client().takesForwardedKeys()) return true;
  if (m_enabled) context->session->activate();
  const std::optional<bool> consumed = context->session->key(keyval, keycode, state, fromClient);
  if (!consumed) return false;
  m_service.keyHandled();
  refreshModeProperty();
  return *consumed;
}

void EngineSession::beforeAnsweringNotTaken(std::uint32_t call) {
  Context* context = focused();
  if (!m_hasFocus || !context) return;
  // Its answer waits for texts held before it (AwaitingPassedKeys).
  if (context->session->client().takeAnswerHold()) m_service.holdAnswersFrom(call);
  if (!context->session->client().answerAwaitsClient()) return;
  const bool came = m_service.awaitCallAfter(m_engine, call, kClientTakesTextsAtMost);
  log::Debug(kImeLog, came ? "The client went on past the key: it is answered"
                           : "The client sent nothing more: the key is answered");
}

void EngineSession::pressKeySymbol(std::uint32_t keyval) {
  if (!m_hasFocus) return;
  // No client sent it: nothing goes on to the client.
  processKeyEvent(keyval, 0, 0, false);
}

void EngineSession::candidateClicked(std::uint32_t index) {
  if (index >= 9) return;
  pressKeySymbol(IBUS_KEY_1 + index);
}

void EngineSession::propertyActivate(const std::string& name, std::uint32_t state) {
  const std::optional<MenuAction> action = ActionOfProperty(name);
  if (!action || !m_hasFocus) return;
  Context* context = focused();
  if (!context) return;
  // A toggle reports the state it goes to; the same state again changes nothing.
  InputController& controller = context->session->controller();
  if (*action == MenuAction::toggleTranslateKeys && (state == PROP_STATE_CHECKED) == controller.translateKeys()) return;
  controller.perform(*action);
  refreshModeProperty();
}

void EngineSession::registerProperties() {
  Context* context = focused();
  if (!context) return;
  const InputMenu menu = context->session->controller().menu();
  m_shownMode = context->session->controller().translateKeys();
  IBusPropList* properties = MenuProperties(menu);
  g_object_ref_sink(properties);
  ibus_engine_register_properties(m_engine, properties);
  g_object_unref(properties);
}

void EngineSession::refreshModeProperty() {
  auto found = m_contexts.find(m_focusedId);
  if (!m_hasFocus || found == m_contexts.end()) return;
  InputController& controller = found->second.session->controller();
  if (controller.translateKeys() == m_shownMode) return;
  m_shownMode = controller.translateKeys();
  if (IBusProperty* property = ModeProperty(controller.menu())) {
    g_object_ref_sink(property);
    ibus_engine_update_property(m_engine, property);
    g_object_unref(property);
  }
}

void EngineSession::forgetOldContexts() {
  while (m_contexts.size() > kRememberedContexts + 1) {
    auto oldest = m_contexts.end();
    for (auto it = m_contexts.begin(); it != m_contexts.end(); ++it) {
      if (m_hasFocus && it->first == m_focusedId) continue;
      if (oldest == m_contexts.end() || it->second.lastFocus < oldest->second.lastFocus) oldest = it;
    }
    if (oldest == m_contexts.end()) return;
    oldest->second.session->release();
    m_contexts.erase(oldest);
  }
}

}  // namespace velmor::ime::ibus
