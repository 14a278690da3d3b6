#include "ime/ibus/ContextSession.h"

#include <ibus.h>

#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/controller/KeySymbols.h"
#include "ime/controller/TextBeforeCaret.h"
#include "ime/ibus/XimPassedKeys.h"

namespace velmor::ime::ibus {

PassedKey::Kind KindOfPassedKey(const KeyEvent& event) {
  using Kind = PassedKey::Kind;
  const PassedKeyEdit edit = EditOfPassedKey(event);
  if (edit.kind == PassedKeyEdit::Kind::None) return Kind::None;
  // GTK's and Qt's text fields bind no key with Alt (Option) or Super
  // (Command): it goes to the application's menus and shortcuts, or nowhere,
  // and shows nothing of being acted on. (An editor that binds one, as
  // gedit moves words on Alt with an arrow, has the words after it a moment
  // after its answer.)
  if (event.has(kOptionFlag) || event.has(kCommandFlag)) return Kind::Other;
  switch (event.keyCode) {
    case kReturnKeyCode:
    case kEnterKeyCode:
      return Kind::LineEnd;
    case kTabKeyCode:
    case kDeleteKeyCode:
    case kForwardDeleteKeyCode:
    case kLeftArrowKeyCode:
    case kRightArrowKeyCode:
    case kUpArrowKeyCode:
    case kDownArrowKeyCode:
    case kHomeKeyCode:
    case kEndKeyCode:
    case kPageUpKeyCode:
    case kPageDownKeyCode:
      return Kind::Edit;
    default:
      // Characters typed in English mode too: a text field types them
      // without a reset.
      return Kind::Other;
  }
}

ContextSession::ContextSession(std::unique_ptr<IbusClient> client, InputMethodServer& server)
    : m_client(std::move(client)), m_controller(server.createController(*m_client)) {}

ContextSession::~ContextSession() { release(); }

void ContextSession::release() {
  if (!m_controller) return;
  if (m_active) handedOver([&] { m_controller->deactivateServer(); });
  m_active = false;
  m_controller.reset();
}

void ContextSession::activate() {
  if (m_active || !m_controller) return;
  m_active = true;
  m_controller->activateServer();
}

void ContextSession::deactivate() {
  if (!m_active) return;
  m_active = false;
  m_controller->deactivateServer();
}

void ContextSession::focusIn(ContextPort* port, unsigned capabilities, const std::string& clientName) {
  if (!clientName.empty()) m_client->setClientName(clientName);
  m_client->attach(port);
  // IBus tells the capabilities again only when they differ from the last
  // context's.
  m_client->setCapabilities(capabilities);
  m_client->askForSurroundingText();
  m_client->giveBackOwedWord();
}

std::u16string ContextSession::focusOut() {
  // IBus puts the shown word into the field that had the focus; the
  // controller still ends the word (learning it) without sending it again.
  const std::u16string word = handedOver([&] { deactivate(); });
  m_client->attach(nullptr);
  return word;
}

void ContextSession::disable() {
  // Switching the engine off, IBus puts the shown word into the field.
  handedOver([&] { deactivate(); });
}

std::optional<bool> ContextSession::key(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state,
                                        bool fromClient) {
  if (state & kHandedOnMark) {
    // A key the engine handed on that the client sent back: it goes on to
    // the client again, untouched.
    log::Debug(kImeLog, [&] { return "IBus key " + std::to_string(keyval) + " came back: handed on again"; });
    m_client->keyCameBack();
    return false;
  }
  const std::optional<KeyEvent> event = KeyEventFromKeySymbol(keyval, ibus_keyval_to_unicode(keyval), state);
  if (!event || !m_controller) return std::nullopt;
  log::Debug(kImeLog, [&] {
    return "IBus key " + std::to_string(keyval) + " code " + std::to_string(keycode) + " state " +
           std::to_string(state);
  });
  m_client->beginKey();
  bool consumed = m_controller->handle(*event);
  if (fromClient) {
    const PassedKey key{keyval, keycode, state, KindOfPassedKey(*event)};
    if (consumed) {
      m_client->taken(key);
    } else {
      consumed = m_client->passOn(key);
    }
  }
  m_client->endKey();
  log::Debug(kImeLog, [&] { return std::string("IBus answers ") + (consumed ? "taken" : "not taken"); });
  return consumed;
}

void ContextSession::reset() {
  log::Debug(kImeLog, "IBus reset");
  switch (m_client->clientReset()) {
    case ResetMeaning::ForAKey:
      // The client acted on the key passed on to it; the word typed since
      // goes on.
      return;
    case ResetMeaning::WordDropped:
      // A click where the client dropped the shown word: the controller ends
      // it, and the client has it from the controller.
      m_controller->handleGlobalMouseEvent();
      return;
    case ResetMeaning::WordTaken:
      // A click: IBus or the toolkit has put the shown word into the field;
      // the controller ends it without sending it again.
      handedOver([&] { m_controller->handleGlobalMouseEvent(); });
      return;
  }
}

}  // namespace velmor::ime::ibus
