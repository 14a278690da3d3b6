// Key releases answered on the D-Bus connection's own thread: two real GDBus
// connections over a socket pair, the engine's side with an object that
// records the key events its main loop handles, the daemon's side sending
// them. The engine's main loop runs only when the test lets it, so what is
// answered without it shows.
#include <gtest/gtest.h>
#include <ibus.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ime/ibus/ReleaseAnswerer.h"
#include "testing/patience.h"

namespace velmor::ime::ibus {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kIntrospection[] =
    "<node><interface name='org.freedesktop.IBus.Engine'>"
    "<method name='ProcessKeyEvent'><arg type='u' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='u' direction='in'/><arg type='b' direction='out'/></method>"
    "</interface></node>";
constexpr char kPath[] = "/com/velmor/Kivra/Engine/1";

struct Reply {
  std::string key;
  bool taken = false;
};

class ReleaseAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    m_daemonContext = g_main_context_new();
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    gchar* guid = g_dbus_generate_guid();
    Connect(fds[0], guid, G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_SERVER, &m_engine);
    g_main_context_push_thread_default(m_daemonContext);
    Connect(fds[1], nullptr, G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, &m_daemon);
    g_main_context_pop_thread_default(m_daemonContext);
    g_free(guid);
    ASSERT_TRUE(Run([&] { return m_engine && m_daemon; }, true));
    m_answerer = std::make_unique<ReleaseAnswerer>(m_engine, "/com/velmor/Kivra/Engine/");

    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer self) {
          guint32 keyval = 0, keycode = 0, state = 0;
          g_variant_get(parameters, "(uuu)", &keyval, &keycode, &state);
          auto* test = static_cast<ReleaseAnswers*>(self);
          test->m_handled.push_back(Name(keyval, state));
          if (keyval == static_cast<guint32>(test->m_holdFrom) && !(state & IBUS_RELEASE_MASK))
            test->m_answerer->holdAnswersFrom(
                g_dbus_message_get_serial(g_dbus_method_invocation_get_message(invocation)));
          if (test->m_awaitAtMost && !(state & IBUS_RELEASE_MASK))
            test->m_awaited.push_back(test->m_answerer->awaitCallAfter(
                kPath, g_dbus_message_get_serial(g_dbus_method_invocation_get_message(invocation)),
                *test->m_awaitAtMost));
          g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", (state & IBUS_RELEASE_MASK) == 0));
        },
        nullptr,
        nullptr,
        {}};
    m_object = g_dbus_connection_register_object(m_engine, kPath, node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    ASSERT_NE(m_object, 0u);
  }

  void TearDown() override {
    if (m_object) g_dbus_connection_unregister_object(m_engine, m_object);
    m_answerer.reset();
    for (GDBusConnection* connection : {m_daemon, m_engine}) {
      if (!connection) continue;
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    while (g_main_context_iteration(m_daemonContext, FALSE)) {
    }
    g_main_context_unref(m_daemonContext);
  }

  static std::string Name(guint32 keyval, guint32 state) {
    return std::string(state & IBUS_RELEASE_MASK ? "release " : "press ") + static_cast<char>(keyval);
  }

  static void Connect(int fd, const gchar* guid, GDBusConnectionFlags flags, GDBusConnection** out) {
    GSocket* socket = g_socket_new_from_fd(fd, nullptr);
    GSocketConnection* stream = g_socket_connection_factory_create_connection(socket);
    g_dbus_connection_new(
        G_IO_STREAM(stream), guid, flags, nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer out) {
          *static_cast<GDBusConnection**>(out) = g_dbus_connection_new_finish(result, nullptr);
        },
        out);
    g_object_unref(stream);
    g_object_unref(socket);
  }

  // The daemon's side sends a key event; its answer is recorded on arrival.
  void Send(char key, bool release) {
    g_main_context_push_thread_default(m_daemonContext);
    const guint32 state = release ? IBUS_RELEASE_MASK : 0;
    auto* pending = new std::pair<ReleaseAnswers*, std::string>(this, Name(key, state));
    g_dbus_connection_call(
        m_daemon, nullptr, kPath, "org.freedesktop.IBus.Engine", "ProcessKeyEvent",
        g_variant_new("(uuu)", static_cast<guint32>(key), 0u, state), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* pending = static_cast<std::pair<ReleaseAnswers*, std::string>*>(data);
          GVariant* value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
          gboolean taken = FALSE;
          if (value) {
            g_variant_get(value, "(b)", &taken);
            g_variant_unref(value);
          }
          pending->first->m_replies.push_back({pending->second, taken != FALSE});
          delete pending;
        },
        pending);
    g_main_context_pop_thread_default(m_daemonContext);
  }

  // The daemon's side sends a call that expects no answer, from any thread.
  void SendCall(const char* method) {
    GDBusMessage* call = g_dbus_message_new_method_call(nullptr, kPath, "org.freedesktop.IBus.Engine", method);
    g_dbus_message_set_flags(call, G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
    g_dbus_connection_send_message(m_daemon, call, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(call);
  }

  // Runs the daemon's side (and the engine's main loop when `engine`) until
  // the condition holds or a generous deadline passes.
  bool Run(const std::function<bool()>& condition, bool engine) {
    const auto end = Clock::now() + std::chrono::milliseconds(velmor::testing::kPatienceMs);
    while (!condition()) {
      if (Clock::now() > end) return false;
      bool any = g_main_context_iteration(m_daemonContext, FALSE);
      if (engine) any = g_main_context_iteration(nullptr, FALSE) || any;
      if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  GMainContext* m_daemonContext = nullptr;
  GDBusConnection* m_engine = nullptr;
  GDBusConnection* m_daemon = nullptr;
  std::unique_ptr<ReleaseAnswerer> m_answerer;
  unsigned m_object = 0;
  std::vector<std::string> m_handled;  // what the engine's main loop handled, in order
  // Set: the main loop, handling a press, awaits the client's next call
  // for at most this long, and records whether it came.
  std::optional<std::chrono::milliseconds> m_awaitAtMost;
  std::vector<bool> m_awaited;
  // The press whose answer the main loop holds, with those after it.
  char m_holdFrom = 0;
  std::vector<Reply> m_replies;  // the answers, in order of arrival
};

TEST_F(ReleaseAnswers, AReleaseIsAnsweredWhileTheEnginesMainLoopIsBusy) {
  Send('a', true);
  // The engine's main loop does not run: the answer comes from the filter.
  ASSERT_TRUE(Run([&] { return m_replies.size() == 1; }, false));
  EXPECT_EQ(m_replies[0].key, "release a");
  EXPECT_FALSE(m_replies[0].taken);
  EXPECT_EQ(m_answerer->answered(), 1u);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_TRUE(m_handled.empty());
}

TEST_F(ReleaseAnswers, PressesGoToTheMainLoopAndAReleaseBehindOneWaitsForIt) {
  Send('a', false);
  Send('a', true);
  Send('b', false);
  // All three reach the engine before its main loop runs (on a busy machine
  // the loop could otherwise answer the press before the release arrives).
  ASSERT_TRUE(Run([&] { return m_answerer->unanswered() == 3; }, false));
  ASSERT_TRUE(Run([&] { return m_replies.size() == 3; }, true));
  // The release came behind an unanswered press: the main loop answered it,
  // after the press, so the application never has it before its press.
  EXPECT_EQ(m_handled, (std::vector<std::string>{"press a", "release a", "press b"}));
  EXPECT_EQ(m_replies[0].key, "press a");
  EXPECT_TRUE(m_replies[0].taken);
  EXPECT_EQ(m_replies[1].key, "release a");
  EXPECT_EQ(m_replies[2].key, "press b");
  EXPECT_EQ(m_answerer->answered(), 0u);

  // Every press answered: the next release is answered at once again.
  Send('b', true);
  ASSERT_TRUE(Run([&] { return m_replies.size() == 4; }, false));
  EXPECT_EQ(m_replies[3].key, "release b");
  EXPECT_EQ(m_answerer->answered(), 1u);
}

// The main loop, handling a key, can wait for the client's next call for the
// same engine object (the client has gone on past the key): a call that
// arrives while it waits ends the wait, one that came before the key does
// not.
TEST_F(ReleaseAnswers, TheMainLoopHandlingAKeyCanAwaitTheClientsNextCall) {
  m_awaitAtMost = std::chrono::milliseconds(300);
  SendCall("SetSurroundingText");
  Send('a', false);
  ASSERT_TRUE(Run([&] { return m_replies.size() == 1; }, true));
  EXPECT_EQ(m_awaited, std::vector<bool>{false});

  m_awaitAtMost = std::chrono::milliseconds(velmor::testing::kPatienceMs);
  Send('b', false);
  std::thread client([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SendCall("SetSurroundingText");
  });
  ASSERT_TRUE(Run([&] { return m_replies.size() == 2; }, true));
  client.join();
  EXPECT_EQ(m_awaited, (std::vector<bool>{false, true}));
}

// A key the engine passes on while it still holds texts for an earlier one
// must not reach the application before them: the main loop answers it, and
// the filter keeps that answer, and the answers after it (a release
// included), until the hold goes; then they go in their order.
TEST_F(ReleaseAnswers, AnAnswerHeldGoesWithThoseAfterItOnceTheHoldGoes) {
  Send('a', false);
  ASSERT_TRUE(Run([&] { return m_replies.size() == 1; }, true));
  m_holdFrom = 'b';
  Send('b', false);
  Send('b', true);
  Send('c', false);
  ASSERT_TRUE(Run([&] { return m_handled.size() == 4; }, true));
  // Handled, and held: none has come back.
  for (const auto end = Clock::now() + std::chrono::milliseconds(300); Clock::now() < end;)
    if (!g_main_context_iteration(m_daemonContext, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(m_replies.size(), 1u);
  EXPECT_EQ(m_answerer->holds(), 1u);
  m_answerer->releaseHold();
  ASSERT_TRUE(Run([&] { return m_replies.size() == 4; }, false));
  EXPECT_EQ(m_replies[1].key, "press b");
  EXPECT_EQ(m_replies[2].key, "release b");
  EXPECT_EQ(m_replies[3].key, "press c");
  // Nothing held any more: a release is answered at once again.
  Send('c', true);
  ASSERT_TRUE(Run([&] { return m_replies.size() == 5; }, false));
  EXPECT_EQ(m_answerer->answered(), 1u);
}

}  // namespace
}  // namespace velmor::ime::ibus
