#include "ime/ibus/ReleaseAnswerer.h"

#include <ibus.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace velmor::ime::ibus {
namespace {

constexpr char kEngineInterface[] = "org.freedesktop.IBus.Engine";
constexpr char kProcessKeyEvent[] = "ProcessKeyEvent";
constexpr char kReset[] = "Reset";

// A call of the engine interface for one of the engine's objects.
bool IsEngineCall(GDBusMessage* message, const std::string& objectPaths) {
  if (g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return false;
  const char* path = g_dbus_message_get_path(message);
  return g_strcmp0(g_dbus_message_get_interface(message), kEngineInterface) == 0 && path &&
         g_str_has_prefix(path, objectPaths.c_str());
}

bool IsRelease(GDBusMessage* message) {
  GVariant* body = g_dbus_message_get_body(message);
  if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(uuu)"))) return false;
  guint32 keyval = 0, keycode = 0, state = 0;
  g_variant_get(body, "(uuu)", &keyval, &keycode, &state);
  return (state & IBUS_RELEASE_MASK) != 0;
}

}  // namespace

struct ReleaseAnswerer::State {
  std::string objectPaths;
  std::function<void()> answeredSignal;
  std::mutex mutex;
  std::set<guint32> unanswered;         // serials of the key events on their way through the main loop
  std::set<std::string> releasesTaken;  // engine objects whose releases are answered as taken
  std::uint64_t answered = 0;
  std::uint64_t resets = 0;
  std::map<std::string, guint32> lastCall;  // per engine object, the serial of the last call that arrived
  std::condition_variable called;           // a call for an engine object arrived
  std::deque<guint32> holds;                // the key events whose answers and those after them are held
  std::deque<GDBusMessage*> held;           // the answers held, in the order of their calls
  std::set<guint32> letGo;                  // key events whose answers were held, on their way out now

  // Whether the answer to the key event numbered `serial` is held.
  bool heldBack(guint32 serial) const {
    // The daemon numbers its messages in the order it sends them.
    return !holds.empty() && static_cast<std::int32_t>(serial - holds.front()) >= 0;
  }

  // Runs on the connection's thread for every message in and out.
  GDBusMessage* filter(GDBusConnection* connection, GDBusMessage* message, bool incoming) {
    if (!incoming) {
      const GDBusMessageType type = g_dbus_message_get_message_type(message);
      if (type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || type == G_DBUS_MESSAGE_TYPE_ERROR) {
        std::lock_guard lock(mutex);
        const guint32 serial = g_dbus_message_get_reply_serial(message);
        if (letGo.erase(serial) == 0 && unanswered.count(serial) && heldBack(serial)) {
          // Held: sent again once its hold goes (the filter is handed its own
          // reference to the message and keeps it).
          held.push_back(message);
          return nullptr;
        }
        unanswered.erase(serial);
      }
      return message;
    }
    if (!IsEngineCall(message, objectPaths)) return message;
    const char* method = g_dbus_message_get_member(message);
    std::lock_guard lock(mutex);
    lastCall[g_dbus_message_get_path(message)] = g_dbus_message_get_serial(message);
    called.notify_all();
    if (g_strcmp0(method, kReset) == 0) {
      ++resets;
      return message;
    }
    if (g_strcmp0(method, kProcessKeyEvent) != 0) return message;
    if (!unanswered.empty() || !IsRelease(message)) {
      unanswered.insert(g_dbus_message_get_serial(message));
      return message;
    }
    GDBusMessage* reply = g_dbus_message_new_method_reply(message);
    const bool taken = releasesTaken.count(g_dbus_message_get_path(message)) > 0;
    g_dbus_message_set_body(reply, g_variant_new("(b)", taken ? TRUE : FALSE));
    g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(reply);
    ++answered;
    if (answeredSignal) answeredSignal();
    // Answered here: the main loop never sees this release.
    g_object_unref(message);
    return nullptr;
  }
};

ReleaseAnswerer::ReleaseAnswerer(GDBusConnection* connection, std::string objectPaths, std::function<void()> answered)
    : m_connection(connection), m_state(std::make_shared<State>()) {
  m_state->objectPaths = std::move(objectPaths);
  m_state->answeredSignal = std::move(answered);
  g_object_ref(m_connection);
  m_filter = g_dbus_connection_add_filter(
      m_connection,
      [](GDBusConnection* c, GDBusMessage* m, gboolean incoming, gpointer state) {
        return (*static_cast<std::shared_ptr<State>*>(state))->filter(c, m, incoming);
      },
      new std::shared_ptr<State>(m_state), [](gpointer state) { delete static_cast<std::shared_ptr<State>*>(state); });
}

ReleaseAnswerer::~ReleaseAnswerer() {
  releaseHold(true);
  g_dbus_connection_remove_filter(m_connection, m_filter);
  {
    // The filter may still run once on the connection's thread: it tells
    // nobody any more.
    std::lock_guard lock(m_state->mutex);
    m_state->answeredSignal = nullptr;
  }
  g_object_unref(m_connection);
}

std::uint64_t ReleaseAnswerer::answered() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->answered;
}

std::size_t ReleaseAnswerer::unanswered() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->unanswered.size();
}

void ReleaseAnswerer::setReleasesTaken(const std::string& path, bool taken) {
  std::lock_guard lock(m_state->mutex);
  if (taken) {
    m_state->releasesTaken.insert(path);
  } else {
    m_state->releasesTaken.erase(path);
  }
}

bool ReleaseAnswerer::awaitCallAfter(const std::string& path, std::uint32_t serial, std::chrono::milliseconds atMost) {
  std::unique_lock lock(m_state->mutex);
  return m_state->called.wait_for(lock, atMost, [&] {
    const auto found = m_state->lastCall.find(path);
    // The daemon numbers its messages in the order it sends them.
    return found != m_state->lastCall.end() && static_cast<std::int32_t>(found->second - serial) > 0;
  });
}

void ReleaseAnswerer::holdAnswersFrom(std::uint32_t serial) {
  std::lock_guard lock(m_state->mutex);
  m_state->holds.push_back(serial);
}

void ReleaseAnswerer::releaseHold(bool all) {
  std::vector<GDBusMessage*> going;
  {
    std::lock_guard lock(m_state->mutex);
    if (m_state->holds.empty()) return;
    if (all) {
      m_state->holds.clear();
    } else {
      m_state->holds.pop_front();
    }
    while (!m_state->held.empty() && !m_state->heldBack(g_dbus_message_get_reply_serial(m_state->held.front()))) {
      going.push_back(m_state->held.front());
      m_state->letGo.insert(g_dbus_message_get_reply_serial(m_state->held.front()));
      m_state->held.pop_front();
    }
  }
  // In their order; each passes the filter once more, as let go.
  for (GDBusMessage* reply : going) {
    g_dbus_connection_send_message(m_connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_PRESERVE_SERIAL, nullptr, nullptr);
    g_object_unref(reply);
  }
}

std::size_t ReleaseAnswerer::holds() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->holds.size();
}

std::uint64_t ReleaseAnswerer::resetsArrived() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->resets;
}

}  // namespace velmor::ime::ibus
