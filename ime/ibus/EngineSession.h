// What one IBus engine object does: it serves the input contexts that IBus
// gives it (one after another as the focus moves), each with its own client
// and controller, and turns IBus's calls into the controller's: key presses,
// focus in and out, enabling and disabling, reset, the caret, the input
// menu's properties and the lookup table's clicks and page buttons.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ime/ibus/ContextPort.h"
#include "ime/ibus/ContextSession.h"

typedef struct _IBusEngine IBusEngine;

namespace velmor::ime::ibus {

class EngineService;

class EngineSession {
 public:
  EngineSession(EngineService& service, IBusEngine* engine);
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // The controller's answer; releases and keys without a controller go on.
  // A key the client sent (`fromClient`) and the controller leaves is passed
  // on to the client, in the order of what it committed (IbusClient::passOn).
  bool processKeyEvent(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state, bool fromClient = true);
  // The key press IBus numbered `call` is about to be answered as not
  // taken: where the focused client could act on that answer ahead of the
  // texts committed before it (Qt's plugin; IbusClient::answerAwaitsClient),
  // the answer waits for the client's next call; where texts are held for
  // an earlier key (GTK's modules), the answer is held until they have gone
  // in.
  void beforeAnsweringNotTaken(std::uint32_t call);
  // `id` names the input context ("" when IBus does not tell).
  void focusIn(const std::string& id, const std::string& clientName);
  void focusOut(const std::string& id);
  void enable();
  void disable();
  // The client moved its caret or was clicked into: the word ends as typed.
  // An awaited client's reset is its own for the key passed on to it
  // (IbusClient): the word goes on.
  void reset();
  void setCursorLocation(int x, int y, int width, int height);
  // The focused client's capabilities (IBus's IBUS_CAP_ flags).
  void setCapabilities(std::uint32_t capabilities);
  // The focused client's surrounding text (UTF-8; caret and anchor in
  // characters).
  void setSurroundingText(const std::string& text, unsigned cursor, unsigned anchor);
  void propertyActivate(const std::string& name, std::uint32_t state);
  // The lookup table's buttons and clicks act as the candidate keys.
  void candidateClicked(std::uint32_t index);
  void pressKeySymbol(std::uint32_t keyval);

  // Every controller goes (the server is about to end).
  void releaseControllers();

 private:
  struct Context {
    std::unique_ptr<ContextSession> session;
    std::uint64_t lastFocus = 0;
  };

  Context& context(const std::string& id, const std::string& clientName);
  Context* focused();
  // The word a context left with IBus when it lost the focus. IBus put it
  // into the field when the context reported losing the focus: it then
  // gives the engine to its own stand-in context ("fake", which has the
  // focus while no application has), or switches the engine off. When IBus
  // goes straight on to another context, that one took the focus before the
  // first reported losing it, and IBus dropped the word (it leaves it to the
  // client, which XIM does not take): the context that lost it is owed it.
  void settleWordLeftWithIbus(const std::string& nextClientName);
  void registerProperties();
  void refreshModeProperty();
  void forgetOldContexts();

  EngineService& m_service;
  IBusEngine* m_engine;
  IbusEnginePort m_port;  // what sends to the focused context's client
  std::map<std::string, Context> m_contexts;
  std::string m_focusedId;
  bool m_hasFocus = false;
  bool m_enabled = true;
  bool m_shownMode = true;  // the typing mode the menu shows
  std::uint64_t m_focusCount = 0;
  struct LeftWord {
    std::string context;
    std::u16string word;
  };
  std::optional<LeftWord> m_wordLeftWithIbus;
};

}  // namespace velmor::ime::ibus
