// One input context as the engine serves it: its client (IbusClient) and
// its controller, and what IBus's calls for the context do to them: a key,
// the client's reset, the focus coming and going. The engine object
// (EngineSession) keeps one per context and the parts that are IBus's own
// (the input menu, the lookup table); the tests drive it directly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ime/controller/InputController.h"
#include "ime/ibus/IbusClient.h"

namespace velmor::ime {
class InputMethodServer;
}

namespace velmor::ime::ibus {

class ContextSession {
 public:
  ContextSession(std::unique_ptr<IbusClient> client, InputMethodServer& server);
  ~ContextSession();
  ContextSession(const ContextSession&) = delete;
  ContextSession& operator=(const ContextSession&) = delete;

  IbusClient& client() { return *m_client; }
  InputController& controller() { return *m_controller; }
  bool active() const { return m_active; }
  // The controller's server activation (its client gains the input method).
  void activate();
  void deactivate();

  // IBus gives the context the engine: `port` sends to its client, whose
  // capabilities and name (when IBus tells it) are these.
  void focusIn(ContextPort* port, unsigned capabilities, const std::string& clientName);
  // The context loses the focus: IBus or the toolkit puts the shown word
  // into its field; the controller ends it without sending it again. The
  // word IBus took.
  std::u16string focusOut();
  // The engine is switched off while the context has the focus.
  void disable();
  // A key from IBus (`fromClient`: the client sent it, rather than the
  // lookup table's buttons). The answer (true: taken); none when the key is
  // none the controller knows (answered as not taken).
  std::optional<bool> key(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state, bool fromClient = true);
  // The client moved its caret or was clicked into: the word ends as typed.
  // An awaited client's reset is its own for the key passed on to it
  // (IbusClient): the word goes on.
  void reset();
  // The controller lets its client go (the engine object or the server
  // ends).
  void release();

 private:
  // Runs a controller operation that ends the word which IBus has already
  // put into the field; returns what the controller committed meanwhile.
  template <typename Operation>
  std::u16string handedOver(Operation operation) {
    m_client->handOver();
    operation();
    return m_client->takeBack();
  }

  std::unique_ptr<IbusClient> m_client;
  std::unique_ptr<InputController> m_controller;
  bool m_active = false;
};

// What a key the controller passes on does in a text field.
PassedKey::Kind KindOfPassedKey(const KeyEvent& event);

}  // namespace velmor::ime::ibus
