// A private IBus session for the engine's tests, the typing window and the
// benchmark: its own D-Bus session daemon and ibus-daemon (no panel), with
// the components of the given folders, in a private folder; and a client
// that talks to it through libibus as an application's input module does.
// Nothing of the user's own IBus or D-Bus session is touched.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/patience.h"

typedef struct _IBusBus IBusBus;
typedef struct _IBusInputContext IBusInputContext;

namespace velmor::ime::ibus::testing {

class PrivateIbusSession {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;
  // Starts both daemons; the variables in `environment` (and the session's
  // own: DBUS_SESSION_BUS_ADDRESS, IBUS_ADDRESS, IBUS_COMPONENT_PATH, and an
  // activity service address on 127.0.0.1 that answers nothing) are set in
  // this process too, so that clients and engines find the session.
  explicit PrivateIbusSession(const std::vector<std::filesystem::path>& componentFolders,
                              const Environment& environment = {});
  // Stops ibus-daemon (its engines end with it), then the D-Bus daemon.
  ~PrivateIbusSession();
  PrivateIbusSession(const PrivateIbusSession&) = delete;
  PrivateIbusSession& operator=(const PrivateIbusSession&) = delete;

  bool started() const { return m_started; }
  // Kills ibus-daemon at once (SIGKILL), as when it crashes: it ends none of
  // its engines itself.
  void killDaemon();
  // What ibus-daemon and the engines it started wrote.
  std::string log() const;
  const std::filesystem::path& folder() const { return m_folder; }
  // The process of an engine the daemon started, by its program's file name
  // ("VelmorKivra", "ibus-engine-m17n"); none while there is none.
  std::optional<pid_t> engineProcess(const std::string& program) const;

 private:
  std::filesystem::path m_folder;
  pid_t m_dbus = -1;
  pid_t m_ibus = -1;
  bool m_started = false;
};

// The build's component folder (the engine's component file).
std::filesystem::path BuildComponentFolder();

// Holds a process stopped (SIGSTOP), as a busy machine holds an engine, for
// as long as it lives.
class StoppedProcess {
 public:
  explicit StoppedProcess(pid_t pid) : m_pid(pid), m_stopped(kill(pid, SIGSTOP) == 0) {}
  ~StoppedProcess() {
    if (m_stopped) kill(m_pid, SIGCONT);
  }
  StoppedProcess(const StoppedProcess&) = delete;
  StoppedProcess& operator=(const StoppedProcess&) = delete;
  bool stopped() const { return m_stopped; }

 private:
  pid_t m_pid;
  bool m_stopped;
};

// Whether the process has ended: gone, or a zombie nobody has reaped yet (an
// engine whose daemon was killed is no child of the test's).
bool ProcessEnded(pid_t pid);

// Makes the engine the session's current one, for every context that gains
// the focus (as the desktop's input-source menu does); false when IBus
// refused or does not answer.
bool SetGlobalEngine(const std::string& name, int timeoutMs = velmor::testing::kPatienceMs);

// The object path of the input context that has the focus in the session's
// IBus ("" when IBus does not tell): IBus's own stand-in context while no
// application's has it.
std::string FocusedInputContext();
// Waits until a context that is none of `others` has the focus (a window's
// input module has joined IBus): its path, "" when none comes.
std::string FocusedInputContextOtherThan(const std::vector<std::string>& others);

struct PropertyState {
  std::string key, label;
  int type = 0;
  int state = 0;
};

// An application's input context on the session's IBus.
class IbusTestClient {
 public:
  // `clientName` is what the context tells IBus it is ("gtk3-im:<program>"
  // for GTK's input module, which commits the shown word itself, offers its
  // text and takes no forwarded keys, as the client then does too); IBus
  // tells the engine from its second focus on.
  explicit IbusTestClient(const std::string& clientName = "kivra-test");
  ~IbusTestClient();
  IbusTestClient(const IbusTestClient&) = delete;
  IbusTestClient& operator=(const IbusTestClient&) = delete;

  bool connected() const { return m_context != nullptr; }
  // Selects the engine and waits until it serves the context.
  bool selectEngine(const std::string& name, int timeoutMs = velmor::testing::kPatienceMs);
  // Presses and releases the key; the answer to the press (true: the engine
  // took it).
  bool press(unsigned keyval, unsigned state = 0);
  // The press alone, then what arrived with its answer; and the release
  // (its answer: true, the engine took it).
  bool pressOnly(unsigned keyval, unsigned state = 0);
  bool release(unsigned keyval, unsigned state = 0);
  // Sends the press without waiting for its answer, as Qt's plugin does;
  // the answer joins `answers` as it comes (while the main loop runs).
  void sendPress(unsigned keyval, unsigned state = 0);
  std::vector<bool> answers;
  // Presses the key of each printable ASCII character in turn.
  void type(std::string_view ascii);
  void reset();
  void focusIn();
  void focusOut();
  void setCursorLocation(int x, int y, int width, int height);
  // Tells the context's text around the caret (UTF-8; the caret in
  // characters), as an input module does before each key.
  void setSurroundingText(const std::string& text, unsigned cursor);
  void activateProperty(const std::string& key, unsigned state);

  // Runs the main loop until the condition holds (true) or the time is up.
  bool waitFor(const std::function<bool()>& condition, int timeoutMs = velmor::testing::kPatienceMs);
  // Runs what has arrived.
  void dispatch();

  // What the engine sent.
  std::string preedit;
  unsigned preeditCursor = 0;
  bool preeditVisible = false;
  std::vector<std::string> commits;
  std::string committedText() const;
  // The keys the engine handed on itself (their keyvals, releases too).
  std::vector<unsigned> forwarded;
  // The texts committed and the keys pressed that the engine handed on, in
  // the order they came ("<Return>" for a key).
  std::string received;
  std::vector<std::string> lookupTable;
  bool lookupTableVisible = false;
  // The preedit shown when the lookup table came: the text its candidates
  // are for (the engine shows no page of a text already changed).
  std::string lookupTablePreedit;
  std::vector<PropertyState> properties;
  // Preedit updates and commits received so far.
  int textSignals = 0;

 private:
  IBusBus* m_bus = nullptr;
  IBusInputContext* m_context = nullptr;
};

}  // namespace velmor::ime::ibus::testing
