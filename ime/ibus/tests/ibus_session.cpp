/*
 * Runs a throwaway D-Bus daemon and ibus-daemon, and drives an input context on them from the test
 * process. The session object exports the addresses of its two sockets through the environment and
 * starts the daemons, so it has to exist before a client or the global-engine helpers look for a
 * bus. The client's key presses and requests go out through libibus. What the engine sends back
 * arrives as GLib signals, which the static callbacks copy into the client's public fields. Those
 * signals are delivered while the main loop runs, so the fields change in dispatch() and in the
 * calls that use it.
 */
#include "ime/ibus/tests/ibus_session.h"

#include <fcntl.h>
#include <ibus.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/private_dir.h"
#include "testing/child_program.h"
#include "testing/patience.h"
#include "testing/processes.h"

extern char** environ;

namespace velmor::ime::ibus::testing {
namespace fs = std::filesystem;
namespace {

using Clock = std::chrono::steady_clock;

// Returns the child's pid, or -1 when it could not be started. The program is looked up in PATH,
// and `arguments` must not be empty because its first entry names the program.
pid_t Spawn(const std::vector<std::string>& arguments, const fs::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Both daemons write to the same log, so it is opened with O_APPEND: each write lands at the end
  // rather than over the other's output. The actions run in the order added, so descriptor 1 is
  // already the log when 2 is duplicated from it.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  // The pointers borrow from `arguments`, which outlives the spawn call. The list has to end with
  // a null pointer.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Polls every 10 ms for the socket file that shows a daemon is listening. False when the time runs
// out, or earlier when the daemon exits first.
bool WaitForPath(const fs::path& path, pid_t owner, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end) {
    std::error_code error;
    if (fs::exists(path, error)) return true;
    // WNOHANG makes this a check without waiting: it yields the pid only once the daemon has
    // exited, so a failed start does not use up the whole timeout.
    if (waitpid(owner, nullptr, WNOHANG) == owner) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Ends the process: SIGTERM, then SIGKILL when it is still there after a while.
void Stop(pid_t pid) {
  // A pid of -1 means never started or already killed. It must not reach kill(), where -1
  // addresses every process the user may signal and 0 the caller's own process group.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < end) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  // This wait may block: SIGKILL cannot be caught or ignored, and the child has to be reaped so
  // that no zombie is left.
  waitpid(pid, nullptr, 0);
}

// A missing text, or one without a string, counts as empty, so the callbacks can store the result
// directly.
std::string TextOf(IBusText* text) { return text && text->text ? text->text : ""; }

void OnCommit(IBusInputContext*, IBusText* text, gpointer self) {
  auto* client = static_cast<IbusTestClient*>(self);
  client->commits.push_back(TextOf(text));
  client->received += TextOf(text);
  ++client->textSignals;
}

// Records presses and releases in `forwarded`, but only presses in `received`. A Return key handed
// on with its release gives two entries in the first and a single "<Return>" in the second.
void OnForwardKeyEvent(IBusInputContext*, guint keyval, guint, guint state, gpointer self) {
  auto* client = static_cast<IbusTestClient*>(self);
  client->forwarded.push_back(keyval);
  if (!(state & IBUS_RELEASE_MASK)) client->received += "<" + std::string(ibus_keyval_name(keyval)) + ">";
}

// Each update replaces the whole preedit, unlike commits, which accumulate.
void OnPreedit(IBusInputContext*, IBusText* text, guint cursor, gboolean visible, gpointer self) {
  auto* client = static_cast<IbusTestClient*>(self);
  client->preedit = TextOf(text);
  client->preeditCursor = cursor;
  client->preeditVisible = visible;
  ++client->textSignals;
}

// What a client that commits the shown word itself receives.
void OnPreeditWithMode(IBusInputContext* context, IBusText* text, guint cursor, gboolean visible, guint,
                       gpointer self) {
  OnPreedit(context, text, cursor, visible, self);
}

// Showing and hiding change only the flag. The last text stays in `preedit`, so a hidden preedit
// is not necessarily an empty one.
void OnShowPreedit(IBusInputContext*, gpointer self) { static_cast<IbusTestClient*>(self)->preeditVisible = true; }
void OnHidePreedit(IBusInputContext*, gpointer self) { static_cast<IbusTestClient*>(self)->preeditVisible = false; }

void OnLookupTable(IBusInputContext*, IBusLookupTable* table, gboolean visible, gpointer self) {
  auto* client = static_cast<IbusTestClient*>(self);
  // The table is rebuilt from nothing on each update, so candidates of an earlier table never
  // linger.
  client->lookupTable.clear();
  for (guint i = 0; i < ibus_lookup_table_get_number_of_candidates(table); ++i)
    client->lookupTable.push_back(TextOf(ibus_lookup_table_get_candidate(table, i)));
  client->lookupTableVisible = visible;
  // Copies the preedit as it stands now. A later preedit update leaves this copy alone, so the two
  // differ once the text has moved on from the table.
  client->lookupTablePreedit = client->preedit;
}

void OnShowLookupTable(IBusInputContext*, gpointer self) {
  static_cast<IbusTestClient*>(self)->lookupTableVisible = true;
}
void OnHideLookupTable(IBusInputContext*, gpointer self) {
  static_cast<IbusTestClient*>(self)->lookupTableVisible = false;
}

// The values follow the field order of PropertyState: key, label, type, state.
PropertyState StateOf(IBusProperty* property) {
  return {ibus_property_get_key(property), TextOf(ibus_property_get_label(property)),
          static_cast<int>(ibus_property_get_prop_type(property)), static_cast<int>(ibus_property_get_state(property))};
}

void OnRegisterProperties(IBusInputContext*, IBusPropList* list, gpointer self) {
  auto* client = static_cast<IbusTestClient*>(self);
  client->properties.clear();
  // ibus_prop_list_get returns null past the last entry, which ends the loop. Only the list's own
  // entries are stored, not the sub-properties of a menu.
  for (guint i = 0; IBusProperty* property = ibus_prop_list_get(list, i); ++i)
    client->properties.push_back(StateOf(property));
}

// Replaces the stored entry with the same key. A key that was not registered before is ignored, so
// `properties` keeps its size and order.
void OnUpdateProperty(IBusInputContext*, IBusProperty* property, gpointer self) {
  auto* client = static_cast<IbusTestClient*>(self);
  const PropertyState state = StateOf(property);
  for (PropertyState& known : client->properties)
    if (known.key == state.key) known = state;
}

}  // namespace

// Without VELMOR_BINARY_DIR the path is relative to the working directory.
fs::path BuildComponentFolder() {
  const char* binary = std::getenv("VELMOR_BINARY_DIR");
  return fs::path(binary ? binary : ".") / "ime" / "ibus" / "component";
}

bool SetGlobalEngine(const std::string& name, int timeoutMs) {
  // The comma expression gives the void call a value, so a static initialiser can run ibus_init
  // once, on the first call of this function.
  static const bool initialised = (ibus_init(), true);
  (void)initialised;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // No connection yet and a refused engine are treated alike: another try 50 ms later until the
  // time is up. With a timeout of 0 nothing is tried and the result is false.
  while (Clock::now() < end) {
    IBusBus* bus = ibus_bus_new();
    const bool set = ibus_bus_is_connected(bus) && ibus_bus_set_global_engine(bus, name.c_str());
    g_object_unref(bus);
    if (set) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::string FocusedInputContext() {
  static const bool initialised = (ibus_init(), true);
  (void)initialised;
  IBusBus* bus = ibus_bus_new();
  std::string path;
  if (ibus_bus_is_connected(bus)) {
    // The returned string belongs to the caller. g_free accepts null, so it needs no check of its
    // own.
    gchar* focused = ibus_bus_current_input_context(bus);
    if (focused) path = focused;
    g_free(focused);
  }
  g_object_unref(bus);
  return path;
}

std::string FocusedInputContextOtherThan(const std::vector<std::string>& others) {
  std::string focused;
  const bool came = velmor::testing::PollUntil([&] {
    focused = FocusedInputContext();
    return !focused.empty() && std::find(others.begin(), others.end(), focused) == others.end();
  });
  // After a timeout `focused` still holds the last path seen, which may be one of `others`, so it
  // is returned only when the poll succeeded.
  return came ? focused : std::string();
}

PrivateIbusSession::PrivateIbusSession(const std::vector<fs::path>& componentFolders, const Environment& environment) {
  m_folder = platform::MakePrivateTempDir("kivra-ibus");
  std::string components;
  // Joins the folders with colons and no leading one: "/a" and "/b" give "/a:/b".
  for (const fs::path& folder : componentFolders) components += (components.empty() ? "" : ":") + folder.string();
  const std::string dbusAddress = "unix:path=" + (m_folder / "dbus").string();
  const std::string ibusAddress = "unix:path=" + (m_folder / "ibus").string();
  // The variables have to be set before the first Spawn, which hands the children this process's
  // environment.
  setenv("DBUS_SESSION_BUS_ADDRESS", dbusAddress.c_str(), 1);
  setenv("IBUS_ADDRESS", ibusAddress.c_str(), 1);
  setenv("IBUS_COMPONENT_PATH", components.c_str(), 1);
  // No accessibility bus for the engine's toolkit (GTK 3) nor for the GTK 4
  // windows typed into: starting one is two more processes per window, slow
  // on a busy machine, that no test uses.
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GTK_A11Y", "none", 1);
  // The daily usage report goes nowhere unless the caller names a stand-in.
  setenv("VELMOR_ACTIVITY_SERVICE_URL", "http://127.0.0.1:1", 1);
  // Applied last and with overwriting on, so the caller's values win over the defaults above.
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);

  const fs::path log = m_folder / "ibus.log";
  m_dbus = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + dbusAddress}, log);
  // ibus-daemon needs the session bus, so it is started only once the D-Bus socket exists. On this
  // early return m_started stays false and m_ibus stays -1.
  if (m_dbus < 0 || !WaitForPath(m_folder / "dbus", m_dbus, velmor::testing::kPatienceMs)) return;
  m_ibus = Spawn({"ibus-daemon", "--panel=disable", "--emoji-extension=disable", "--config=disable", "--cache=none",
                  "--address=" + ibusAddress, "--verbose",
                  // The daemon waits for the engine's answers as long as the tests do.
                  "--timeout=" + std::to_string(velmor::testing::kPatienceMs)},
                 log);
  m_started = m_ibus > 0 && WaitForPath(m_folder / "ibus", m_ibus, velmor::testing::kPatienceMs);
}

PrivateIbusSession::~PrivateIbusSession() {
  Stop(m_ibus);
  Stop(m_dbus);
  std::error_code ignored;
  // Setting VELMOR_KEEP_TEST_DIR to any value, even an empty one, keeps the folder and its log.
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  if (!std::getenv("VELMOR_KEEP_TEST_DIR")) fs::remove_all(m_folder, ignored);
}

void PrivateIbusSession::killDaemon() {
  if (m_ibus <= 0) return;
  kill(m_ibus, SIGKILL);
  waitpid(m_ibus, nullptr, 0);
  // The child is reaped by now and its pid may be reused, so it is forgotten: the destructor's
  // Stop then does nothing. started() still returns true.
  m_ibus = -1;
}

bool ProcessEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The stat line reads "pid (name) state ...", and the name may itself contain spaces and
  // parentheses, so the last ") " is searched for. In "42 (sh) Z 1" it is at index 6, and the
  // state at index 8 is 'Z'. A line without a state counts as ended.
  const auto end = line.rfind(") ");
  return end == std::string::npos || end + 2 >= line.size() || line[end + 2] == 'Z' || line[end + 2] == 'X';
}

std::optional<pid_t> PrivateIbusSession::engineProcess(const std::string& program) const {
  for (const velmor::testing::ListedProcess& process : velmor::testing::ListProcesses()) {
    // Only direct children of the daemon count, which leaves out the same program run by another
    // session. After killDaemon() m_ibus is -1 and nothing matches, so the pid has to be fetched
    // before that.
    if (process.parent != m_ibus) continue;
    std::ifstream commandLine("/proc/" + std::to_string(process.pid) + "/cmdline");
    std::string first;
    // The arguments in cmdline are separated by NUL bytes, so reading up to the first one gives
    // the program's path, of which only the file name is compared.
    std::getline(commandLine, first, '\0');
    if (fs::path(first).filename() == program) return process.pid;
  }
  return std::nullopt;
}

// Reads the file afresh on each call, so the result grows while the daemons write. It is empty
// when there is no log.
std::string PrivateIbusSession::log() const {
  std::ifstream in(m_folder / "ibus.log", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

IbusTestClient::IbusTestClient(const std::string& clientName) {
  static const bool initialised = (ibus_init(), true);
  (void)initialised;
  const auto end = Clock::now() + std::chrono::milliseconds(velmor::testing::kPatienceMs);
  // A bus object that is not connected is dropped and a new one tried, so after the loop m_bus is
  // either connected or null. When it is null, m_context stays null too and connected() is false.
  while (Clock::now() < end) {
    m_bus = ibus_bus_new();
    if (ibus_bus_is_connected(m_bus)) break;
    g_object_unref(m_bus);
    m_bus = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!m_bus) return;
  m_context = ibus_bus_create_input_context(m_bus, clientName.c_str());
  if (!m_context) return;
  // GTK's input module commits the shown word itself (IBus does not, on a
  // reset or the loss of the focus), and hands keys answered as not taken
  // back to its application later (it takes no key forwarded in their
  // place).
  const bool gtk = clientName.rfind("gtk", 0) == 0;
  if (gtk) ibus_input_context_set_client_commit_preedit(m_context, TRUE);
  // A key's answer waits on the engine, which a busy machine can keep for
  // longer than D-Bus's 25 seconds: the client waits as the daemon does.
  g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(m_context), velmor::testing::kPatienceMs);
  // Qt's plugin offers its text too, without GTK's capability.
  const bool qt = clientName == "QIBusInputContext";
  ibus_input_context_set_capabilities(m_context, IBUS_CAP_PREEDIT_TEXT | IBUS_CAP_FOCUS | IBUS_CAP_LOOKUP_TABLE |
                                                     IBUS_CAP_PROPERTY |
                                                     (gtk  ? IBUS_CAP_SURROUNDING_TEXT | IBUS_CAP_SYNC_PROCESS_KEY
                                                      : qt ? IBUS_CAP_SURROUNDING_TEXT
                                                           : 0));
  // The handlers are connected before the focus is taken, so that what the engine sends on gaining
  // it is not missed. They hold `this` as a plain pointer, so the client must stay at one address,
  // and the destructor has to disconnect them.
  g_signal_connect(m_context, "commit-text", G_CALLBACK(OnCommit), this);
  g_signal_connect(m_context, "forward-key-event", G_CALLBACK(OnForwardKeyEvent), this);
  g_signal_connect(m_context, "update-preedit-text", G_CALLBACK(OnPreedit), this);
  g_signal_connect(m_context, "update-preedit-text-with-mode", G_CALLBACK(OnPreeditWithMode), this);
  g_signal_connect(m_context, "show-preedit-text", G_CALLBACK(OnShowPreedit), this);
  g_signal_connect(m_context, "hide-preedit-text", G_CALLBACK(OnHidePreedit), this);
  g_signal_connect(m_context, "update-lookup-table", G_CALLBACK(OnLookupTable), this);
  g_signal_connect(m_context, "show-lookup-table", G_CALLBACK(OnShowLookupTable), this);
  g_signal_connect(m_context, "hide-lookup-table", G_CALLBACK(OnHideLookupTable), this);
  g_signal_connect(m_context, "register-properties", G_CALLBACK(OnRegisterProperties), this);
  g_signal_connect(m_context, "update-property", G_CALLBACK(OnUpdateProperty), this);
  ibus_input_context_focus_in(m_context);
}

IbusTestClient::~IbusTestClient() {
  if (m_context) {
    // Finds the handlers by the `this` they were connected with. It comes first so that no signal
    // reaches the client while the context is being torn down.
    g_signal_handlers_disconnect_by_data(m_context, this);
    ibus_proxy_destroy(IBUS_PROXY(m_context));
    g_object_unref(m_context);
  }
  if (m_bus) g_object_unref(m_bus);
  // Runs what is still queued in the main loop while the client's members exist.
  dispatch();
}

bool IbusTestClient::selectEngine(const std::string& name, int timeoutMs) {
  if (!m_context) return false;
  ibus_input_context_set_engine(m_context, name.c_str());
  // Setting the engine does not show that it is in place, so the context is asked repeatedly until
  // it reports an engine of that name.
  return waitFor(
      [&] {
        IBusEngineDesc* engine = ibus_input_context_get_engine(m_context);
        return engine && name == ibus_engine_desc_get_name(engine);
      },
      timeoutMs);
}

bool IbusTestClient::press(unsigned keyval, unsigned state) {
  const bool handled = pressOnly(keyval, state);
  release(keyval, state);
  return handled;
}

// Blocks until the answer is there, then runs the main loop, so that signals which have arrived by
// then are in the fields when it returns. The key code is sent as 0; the key is told by its keyval
// alone.
bool IbusTestClient::pressOnly(unsigned keyval, unsigned state) {
  if (!m_context) return false;
  const bool handled = ibus_input_context_process_key_event(m_context, keyval, 0, state);
  dispatch();
  return handled;
}

bool IbusTestClient::release(unsigned keyval, unsigned state) {
  if (!m_context) return false;
  // A release is the same key event with IBUS_RELEASE_MASK added to the state.
  const bool handled = ibus_input_context_process_key_event(m_context, keyval, 0, state | IBUS_RELEASE_MASK);
  dispatch();
  return handled;
}

void IbusTestClient::sendPress(unsigned keyval, unsigned state) {
  if (!m_context) return;
  ibus_input_context_process_key_event_async(
      m_context, keyval, 0, state, velmor::testing::kPatienceMs, nullptr,
      [](GObject* context, GAsyncResult* result, gpointer self) {
        const gboolean taken =
            ibus_input_context_process_key_event_async_finish(IBUS_INPUT_CONTEXT(context), result, nullptr);
        static_cast<IbusTestClient*>(self)->answers.push_back(taken != FALSE);
      },
      this);
}

void IbusTestClient::type(std::string_view ascii) {
  // For printable ASCII the keyval equals the character code: 'a' is 97 in both. The state stays
  // 0, so 'A' is sent without the Shift flag. The cast keeps a char above 127 from turning into a
  // huge unsigned value where char is signed.
  for (char c : ascii) press(static_cast<unsigned char>(c));
}

// This call and the ones down to activateProperty need a connected client. None of them runs the
// main loop, so the engine's reaction shows in the fields only after dispatch(), waitFor() or a
// key call.
void IbusTestClient::reset() { ibus_input_context_reset(m_context); }
void IbusTestClient::focusIn() { ibus_input_context_focus_in(m_context); }
void IbusTestClient::focusOut() { ibus_input_context_focus_out(m_context); }
void IbusTestClient::setCursorLocation(int x, int y, int width, int height) {
  ibus_input_context_set_cursor_location(m_context, x, y, width, height);
}
void IbusTestClient::setSurroundingText(const std::string& text, unsigned cursor) {
  IBusText* surrounding = ibus_text_new_from_string(text.c_str());
  // The cursor is passed as the anchor too, which means that nothing is selected.
  ibus_input_context_set_surrounding_text(m_context, surrounding, cursor, cursor);
}
void IbusTestClient::activateProperty(const std::string& key, unsigned state) {
  ibus_input_context_property_activate(m_context, key.c_str(), state);
}

void IbusTestClient::dispatch() {
  // FALSE means do not block: the loop handles what is ready in the default main context and stops
  // when nothing is left.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

bool IbusTestClient::waitFor(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the clock, so it is checked at least once even with a timeout
  // of 0, and once more after the last sleep.
  for (;;) {
    dispatch();
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Joins the commits only. Unlike `received`, the result has no forwarded keys in it.
std::string IbusTestClient::committedText() const {
  std::string text;
  for (const std::string& commit : commits) text += commit;
  return text;
}

}  // namespace velmor::ime::ibus::testing
