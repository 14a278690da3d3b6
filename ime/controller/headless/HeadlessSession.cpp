#include "ime/controller/headless/HeadlessSession.h"

namespace velmor::ime::headless {

HeadlessSession::HeadlessSession(HeadlessOptions options) {
  for (const auto& [key, value] : options.settings) settings_.set(key, value);
  shell_.setResourceFolder(options.resourceFolder);
  FrontEnd frontEnd{surface_, screens_, shell_, http_, settings_, [group = appGroup_] { return group; }};
  server_ = std::make_unique<InputMethodServer>(frontEnd, std::move(options.server));
  surface_.attach(server_->candidatesWindow(), server_->preferences());
  if (options.createController) createController();
}

HeadlessSession::~HeadlessSession() {
  controller_.reset();
  server_.reset();
}

InputController& HeadlessSession::createController() {
  controller_ = server_->createController(client_);
  shell_.runPending();
  return *controller_;
}

bool HeadlessSession::press(const KeyEvent& event) {
  const bool consumed = controller_->handle(event);
  if (!consumed) client_.receivePassedKey(event);
  shell_.runPending();
  return consumed;
}

bool HeadlessSession::type(std::string_view keys, std::string* error) {
  const auto parsed = ParseKeys(keys, error);
  if (!parsed) return false;
  for (const NotatedKey& key : *parsed) press(key.event);
  return true;
}

SessionState HeadlessSession::state() const {
  SessionState state;
  state.markedText = client_.markedText();
  state.text = client_.text();
  const CandidateWindow& window = server_->candidatesWindow();
  state.candidatesVisible = window.isVisible();
  if (state.candidatesVisible) {
    for (const Candidate& c : window.view().candidates) state.candidates.push_back(c.text);
    state.selection = window.selectedIndex();
    state.page = window.curPage();
  }
  return state;
}

}  // namespace velmor::ime::headless
