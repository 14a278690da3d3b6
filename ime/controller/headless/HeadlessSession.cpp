/*
 * Wires the in-memory front end to a real server and drives one controller through it. A key goes
 * to the controller, then to the client if it was not consumed, and settling lets the engine and
 * main loop finish before state() is read. A controller must exist before press or type is called.
 */
#include "ime/controller/headless/HeadlessSession.h"

namespace velmor::ime::headless {

HeadlessSession::HeadlessSession(HeadlessOptions options) {
  // Settings go in before the server is built, so it can already read them while it starts.
  for (const auto& [key, value] : options.settings) m_settings.set(key, value);
  m_shell.setResourceFolder(options.resourceFolder);
  FrontEnd frontEnd{m_surface, m_screens, m_shell, m_http, m_settings, [group = m_appGroup] { return group; }};
  m_server = std::make_unique<InputMethodServer>(frontEnd, std::move(options.server));
  m_surface.attach(m_server->candidatesWindow(), m_server->preferences());
  if (options.createController) createController();
}

HeadlessSession::~HeadlessSession() {
  // The controller came from the server and goes first; both go while the client, surface and
  // shell they were given still exist.
  m_controller.reset();
  m_server.reset();
}

InputController& HeadlessSession::createController() {
  // The new controller is made before the former one is destroyed.
  m_controller = m_server->createController(m_client);
  if (m_settling) settle();
  return *m_controller;
}

bool HeadlessSession::press(const KeyEvent& event) {
  const bool consumed = m_controller->handle(event);
  if (!consumed) m_client.receivePassedKey(event);
  if (m_settling) settle();
  return consumed;
}

void HeadlessSession::settle() {
  // Main loop tasks may give the engine new work, so it waits again after any pass that ran a task
  // and stops when a pass runs none. Time does not advance here: tasks posted with a delay stay
  // until runPending is given enough elapsed time.
  do {
    m_server->predictors().waitIdle();
  } while (m_shell.runPending() > 0);
}

bool HeadlessSession::drainLearning() {
  settle();
  LearningQueue* learning = m_server->predictors().learning();
  return learning == nullptr || learning->drain();
}

bool HeadlessSession::type(std::string_view keys, std::string* error) {
  // The whole sequence is parsed first, so an unreadable one presses no key at all.
  const auto parsed = ParseKeys(keys, error);
  if (!parsed) return false;
  for (const NotatedKey& key : *parsed) press(key.event);
  return true;
}

SessionState HeadlessSession::state() const {
  SessionState state;
  state.markedText = m_client.markedText();
  state.text = m_client.text();
  const CandidateWindow& window = m_server->candidatesWindow();
  state.candidatesVisible = window.isVisible();
  // While the window is hidden the defaults stand: no candidates, selection -1, page 0.
  if (state.candidatesVisible) {
    for (const Candidate& c : window.view().candidates) state.candidates.push_back(c.text);
    state.selection = window.selectedIndex();
    state.page = window.curPage();
  }
  return state;
}

}  // namespace velmor::ime::headless
