// The per-client input controller: everything the input method decides
// between a key event and the text its client receives.
//
// Key events go through six handlers in order (flags changes, candidate
// navigation, candidate actions, suggestion keys, space, characters); each
// answers "consumed", or nothing to leave the event to the next; an event no
// handler consumes goes on to the client. The composition (typedString) is
// shown as marked text; a commit inserts the chosen text, queues its learning
// and moves the context on. The controller also follows the settings, offers
// the input menu and asks for toasts, alerts and companion programs.
//
// One object per client, used on the main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime/controller/Candidate.h"
#include "ime/controller/Geometry.h"
#include "ime/controller/InputMenu.h"
#include "ime/controller/KeyEvent.h"
#include "ime/controller/LearningRules.h"
#include "ime/controller/Observers.h"
#include "ime/controller/Prediction.h"
#include "ime/controller/PreferencesManager.h"
#include "ime/controller/Replacement.h"
#include "ime/controller/TextBeforeCaret.h"
#include "ime/engine/EngineEnums.h"
#include "ime/keymap/KeyTranslator.h"
#include "shared/support/AppGroupDefaults.h"

namespace velmor::ime {

class CandidateWindow;
class InputClient;
class InputMethodServer;
class SettingsWindow;

// Whether the backslash key types a letter or sign in the layout (Kivra's
// bare pulli, ூ in typewriter slot 3, ஷ in Velmor Bamini); in the other
// layouts it is the suggestion key; in these Ctrl+backslash is.
bool BackslashTypesTamil(std::int32_t layoutId);

class InputController {
 public:
  // Creation: reads the settings, makes the key translator for the stored
  // layout (published to the app group), starts the shared predictor and
  // seeds an empty user dictionary from the seed files.
  InputController(InputMethodServer& server, InputClient& client);
  ~InputController();
  InputController(const InputController&) = delete;
  InputController& operator=(const InputController&) = delete;

  // The client gains the input method: the global mouse monitor goes on and
  // the daily usage report is sent when due.
  void activateServer();
  // The client loses it: the settings window closes, the composition is
  // committed, the monitor goes off, and the learning queue is written
  // (waiting a bounded time).
  void deactivateServer();
  static std::uint32_t recognizedEvents() { return kRecognizedEventsMask; }

  // True when the event was consumed; false when the client is to receive it.
  bool handle(const KeyEvent& event);
  // A mouse-down outside the input method's windows, seen while the monitor
  // is on: ends the word.
  void handleGlobalMouseEvent();

  InputMenu menu() const;
  void perform(MenuAction action);
  // The input source asks to set the keyboard: the layout is the settings'
  // already, so this only logs.
  void setCurrentKeyboard();

  // Operations the handlers share (public for the front ends and tests).
  void commitComposition(std::u16string_view commitString, std::u16string_view commitAnnotation, bool trustWord);
  void showCandidates(const std::vector<Prediction>& predictions);
  struct Origin {
    Point point;
    double lineHeight = 0;
  };
  Origin getOriginPoint() const;
  void removeWordFromSuggestions(const Candidate& itemToDelete);
  void lookupWordInDictionary(std::u16string_view word);
  void showBriefToast(const std::string& message);
  void showAlert(const std::string& title, const std::string& message);
  // Applies one key translator result to the composition.
  void appendComposition(std::u16string_view translated);

  // State, for the front ends, tools and tests.
  const std::u16string& typedString() const { return m_typedString; }
  bool translateKeys() const { return m_translateKeys; }
  bool showSuggestionsForCurrentWord() const { return m_showSuggestionsForCurrentWord; }
  bool pulliWasDeleted() const { return m_pulliWasDeleted; }
  const std::u16string& lastCommittedString() const { return m_lastCommittedString; }
  const std::u16string& earlierCommittedString() const { return m_earlierCommittedString; }
  TargetScript targetScript() const { return m_targetScript; }
  AnnotationDataType annotationDataType() const { return m_annotationDataType; }
  bool hasGlobalMonitor() const { return m_globalMonitor; }
  bool hasSettingsWindow() const { return m_windowController != nullptr; }
  keymap::KeyTranslator* keyTranslator() const { return m_keyTranslator.get(); }

 private:
  using Answer = std::optional<bool>;

  // Key handlers, in dispatch order.
  Answer flagChangedHandler(const KeyEvent& event);
  Answer candidateSelectionHandler(const KeyEvent& event);
  Answer candidateActionHandler(const KeyEvent& event);
  Answer suggestionsKeysHandler(const KeyEvent& event);
  Answer spaceKeyHandler(const KeyEvent& event);
  Answer characterHandler(const KeyEvent& event);
  // Parts of the character handler.
  Answer optionLayer(const KeyEvent& event, char32_t key);
  Answer characterKey(char32_t character, std::int32_t code);
  Answer backspace();

  // The composition: every assignment runs the change reaction.
  void setTypedString(std::u16string value);
  void typedStringChanged();
  void setMarkedText();

  // The candidates, made on the engine thread (CandidateRequests.cpp).
  struct CandidateRequest;
  static bool ReadsTheCandidatePage(const KeyEvent& event);
  // Asks for the candidates of the composition (the suggestion key's at once,
  // the others once the key's answer has gone).
  void requestCandidates(bool suggestionKey);
  std::shared_ptr<CandidateRequest> newCandidateRequest(bool suggestionKey);
  // Candidates made on the model alone (before the user dictionary opened)
  // are asked for again once it has, unless a key came meanwhile.
  void refreshOnceTheStoreIsOpen(const std::shared_ptr<CandidateRequest>& request);
  void submitCandidates(const std::shared_ptr<CandidateRequest>& request);
  void showRequestedCandidates(const std::shared_ptr<CandidateRequest>& request);
  // Selects the candidate of the page the space bar takes in place of the
  // typed word, if any may (`kinds`: the engine's answer per prediction).
  void preselectBestWord(const std::vector<Prediction>& predictions, const std::vector<Replacement>& kinds);
  void dropCandidateRequest();
  // Shows the candidates asked for and not shown yet, waiting for them once
  // the predictor has started.
  void settleCandidates();
  void commitAsTyped(bool trustWord = false) { commitComposition(u"", u"", trustWord); }
  // Inserts committed text into the client, and notes it as the text before
  // the caret.
  void insertIntoClient(const std::u16string& text);
  // The client's text before the composition: what the client tells, or
  // else what the controller knows of it.
  std::u16string textBeforeComposition() const;
  // The composition as a commit inserts it: without a sign that still waits
  // for its consonant.
  std::u16string committableComposition() const;
  void queueLearning(const std::u16string& word, const LearningPlan& plan, bool trustWord);

  // Settings.
  void handlePreferenceChange(std::string_view key);
  AnnotationDataType annotationRule() const;
  // Switches the translator's Tamil99 automatic pulli by "disableAutoPulli".
  void applyAutoPulliSetting();
  bool setting(std::string_view key, bool defaultValue) const;
  void launch(std::string_view scheme);

  InputMethodServer& m_server;
  InputClient& m_client;
  std::unique_ptr<SettingsWindow> m_windowController;
  CandidateWindow& m_candidatesWindow;
  PreferencesManager m_preferencesManager;
  std::unique_ptr<keymap::KeyTranslator> m_keyTranslator;
  TargetScript m_targetScript = TARGET_SCRIPT_TAMIL;
  bool m_showSuggestionsForCurrentWord = true;
  bool m_translateKeys = true;
  std::u16string m_lastCommittedString;
  std::u16string m_earlierCommittedString;
  AnnotationDataType m_annotationDataType = ANNOTATION_NONE;
  bool m_pulliWasDeleted = false;
  bool m_globalMonitor = false;
  std::shared_ptr<support::AppGroupDefaults> m_kivraUserDefaults;
  std::u16string m_typedString;
  TextBeforeCaret m_textBeforeCaret;
  std::shared_ptr<CandidateRequest> m_candidateRequest;  // asked for and not shown yet
  std::uint64_t m_requestCount = 0;
  // The request shown from the model alone and not yet made again (0: none).
  std::uint64_t m_requestToRefresh = 0;
  // The request whose candidates are wanted, for the engine thread (0: none).
  std::shared_ptr<std::atomic<std::uint64_t>> m_currentRequest = std::make_shared<std::atomic<std::uint64_t>>(0);
  Subscription m_preferenceChangeObserver;
  // Work queued on the main loop holds this weakly and does nothing once the
  // controller is gone.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace velmor::ime
