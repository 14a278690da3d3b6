// A headless input method whose engine is a FakePredictionEngine, with helpers to
// type written keys and to read what the client and the window show.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ime/controller/headless/HeadlessSession.h"
#include "ime/controller/tests/fake_prediction_engine.h"
#include "shared/text/StringConvert.h"

namespace velmor::ime::testing {

// Options whose predictor (and the learning worker's) is `fake`.
headless::HeadlessOptions FakeEngineOptions(const std::shared_ptr<FakePredictionEngine>& fake);

class ControllerTest : public ::testing::Test {
 protected:
  // Makes the session; settings given here are stored before the controller.
  void Start(std::vector<std::pair<std::string, SettingValue>> settings = {}, bool createController = true);
  void SetUp() override {}

  // Types written keys (KeyNotation.h); fails the test on a bad sequence.
  void Type(const std::string& keys);
  bool Press(const std::string& key);  // one written key; its answer
  // Waits until queued learning is written.
  void Drain();

  std::string Marked() const { return text::utf16ToUtf8(m_session->client().markedText()); }
  std::string Text() const { return text::utf16ToUtf8(m_session->client().text()); }
  std::vector<std::string> Shown() const;  // the candidates on screen (empty when hidden)
  std::vector<std::string> Insertions() const;
  CandidateWindow& Window() { return m_session->server().candidatesWindow(); }
  InputController& Controller() { return m_session->controller(); }

  std::shared_ptr<FakePredictionEngine> m_fake = std::make_shared<FakePredictionEngine>();
  std::unique_ptr<headless::HeadlessSession> m_session;
};

}  // namespace velmor::ime::testing
