/*
 * Turns IBus's calls on an engine object into calls on the EngineSession that the object owns.
 * NewKivraEngine creates the object and then attaches the session, and Destroy deletes it; outside
 * that span the handlers find a null session and skip it. A key arrives through ServiceMethodCall,
 * which records the message's serial, and the parent class then dispatches it to ProcessKeyEvent,
 * which reads that serial back. Panel actions such as paging reach the session as key symbols.
 */
#include "ime/ibus/KivraEngine.h"

#include <ibus.h>

#include "ime/ibus/EngineSession.h"

namespace velmor::ime::ibus {
namespace {

// The parent must stay the first member: the casts between IBusEngine, IBusService, IBusObject and
// this struct rely on their sharing one address.
struct VelmorKivraEngine {
  IBusEngine parent;
  // Owned by this object. Null from instance init until NewKivraEngine sets it, and again after
  // Destroy.
  EngineSession* session;
  // The number of the ProcessKeyEvent call being handled (0: none).
  guint32 keyInHand;
};

struct VelmorKivraEngineClass {
  IBusEngineClass parent;
};

GType velmor_kivra_engine_get_type();
// Also defines velmor_kivra_engine_parent_class, through which the overrides below reach libibus's
// own handlers.
G_DEFINE_TYPE(VelmorKivraEngine, velmor_kivra_engine, IBUS_TYPE_ENGINE)

EngineSession* SessionOf(IBusEngine* engine) { return reinterpret_cast<VelmorKivraEngine*>(engine)->session; }

gboolean ProcessKeyEvent(IBusEngine* engine, guint keyval, guint keycode, guint state) {
  EngineSession* session = SessionOf(engine);
  // FALSE means not taken, so without a session the key is left to the application.
  if (!session) return FALSE;
  if (session->processKeyEvent(keyval, keycode, state)) return TRUE;
  const guint32 call = reinterpret_cast<VelmorKivraEngine*>(engine)->keyInHand;
  // Only a press that was not taken is announced, and only with a serial in hand. If the message
  // has serial 812, the session gets 812 before FALSE is returned; a release skips this step.
  if (call && !(state & IBUS_RELEASE_MASK)) session->beforeAnsweringNotTaken(call);
  return FALSE;
}

// Numbers the key being handled, for ProcessKeyEvent above: libibus hands it
// the key alone.
void ServiceMethodCall(IBusService* service, GDBusConnection* connection, const gchar* sender, const gchar* objectPath,
                       const gchar* interfaceName, const gchar* methodName, GVariant* parameters,
                       GDBusMethodInvocation* invocation) {
  auto* engine = reinterpret_cast<VelmorKivraEngine*>(service);
  const bool key =
      g_strcmp0(interfaceName, IBUS_INTERFACE_ENGINE) == 0 && g_strcmp0(methodName, "ProcessKeyEvent") == 0;
  // D-Bus serials are never zero, so 0 is free to mean that no key is being handled. The serial
  // has to be stored before the parent call, because ProcessKeyEvent runs inside it.
  if (key) engine->keyInHand = g_dbus_message_get_serial(g_dbus_method_invocation_get_message(invocation));
  IBUS_SERVICE_CLASS(velmor_kivra_engine_parent_class)
      ->service_method_call(service, connection, sender, objectPath, interfaceName, methodName, parameters, invocation);
  // Cleared so that a later call to ProcessKeyEvent from elsewhere cannot pick up this key's
  // serial.
  if (key) engine->keyInHand = 0;
}

void FocusIn(IBusEngine* engine) {
  // This form of the call carries no context path or client name, so both are given as empty.
  if (EngineSession* session = SessionOf(engine)) session->focusIn("", "");
}

void FocusOut(IBusEngine* engine) {
  if (EngineSession* session = SessionOf(engine)) session->focusOut("");
}

void FocusInId(IBusEngine* engine, const gchar* objectPath, const gchar* client) {
  if (EngineSession* session = SessionOf(engine)) session->focusIn(objectPath ? objectPath : "", client ? client : "");
}

void FocusOutId(IBusEngine* engine, const gchar* objectPath) {
  if (EngineSession* session = SessionOf(engine)) session->focusOut(objectPath ? objectPath : "");
}

void Reset(IBusEngine* engine) {
  if (EngineSession* session = SessionOf(engine)) session->reset();
}

void Enable(IBusEngine* engine) {
  if (EngineSession* session = SessionOf(engine)) session->enable();
}

void Disable(IBusEngine* engine) {
  if (EngineSession* session = SessionOf(engine)) session->disable();
}

void SetCursorLocation(IBusEngine* engine, gint x, gint y, gint width, gint height) {
  // Installing this handler replaces libibus's own in the class, so that one is called explicitly,
  // ahead of the session.
  IBUS_ENGINE_CLASS(velmor_kivra_engine_parent_class)->set_cursor_location(engine, x, y, width, height);
  if (EngineSession* session = SessionOf(engine)) session->setCursorLocation(x, y, width, height);
}

void SetCapabilities(IBusEngine* engine, guint capabilities) {
  IBUS_ENGINE_CLASS(velmor_kivra_engine_parent_class)->set_capabilities(engine, capabilities);
  if (EngineSession* session = SessionOf(engine)) session->setCapabilities(capabilities);
}

void SetSurroundingText(IBusEngine* engine, IBusText* text, guint cursor, guint anchor) {
  IBUS_ENGINE_CLASS(velmor_kivra_engine_parent_class)->set_surrounding_text(engine, text, cursor, anchor);
  // A missing text becomes an empty string, while the cursor and anchor are still passed as they
  // came.
  if (EngineSession* session = SessionOf(engine))
    session->setSurroundingText(text && text->text ? text->text : "", cursor, anchor);
}

void PropertyActivate(IBusEngine* engine, const gchar* name, guint state) {
  if (EngineSession* session = SessionOf(engine)) session->propertyActivate(name ? name : "", state);
}

void CandidateClicked(IBusEngine* engine, guint index, guint, guint) {
  // Only the index counts; the mouse button and the modifier state are ignored.
  if (EngineSession* session = SessionOf(engine)) session->candidateClicked(index);
}

void PageUp(IBusEngine* engine) {
  if (EngineSession* session = SessionOf(engine)) session->pressKeySymbol(IBUS_KEY_Page_Up);
}

void PageDown(IBusEngine* engine) {
  if (EngineSession* session = SessionOf(engine)) session->pressKeySymbol(IBUS_KEY_Page_Down);
}

void CursorUp(IBusEngine* engine) {
  if (EngineSession* session = SessionOf(engine)) session->pressKeySymbol(IBUS_KEY_Up);
}

void CursorDown(IBusEngine* engine) {
  if (EngineSession* session = SessionOf(engine)) session->pressKeySymbol(IBUS_KEY_Down);
}

void Destroy(IBusObject* object) {
  auto* engine = reinterpret_cast<VelmorKivraEngine*>(object);
  delete engine->session;
  // Nulled so that a repeated destroy deletes nothing, and a handler called during the parent's
  // teardown finds no session.
  engine->session = nullptr;
  IBUS_OBJECT_CLASS(velmor_kivra_engine_parent_class)->destroy(object);
}

void velmor_kivra_engine_class_init(VelmorKivraEngineClass* klass) {
  IBusEngineClass* engine = IBUS_ENGINE_CLASS(klass);
  // Slots not assigned here keep the handlers inherited from IBusEngine.
  engine->process_key_event = ProcessKeyEvent;
  engine->focus_in = FocusIn;
  engine->focus_out = FocusOut;
  engine->focus_in_id = FocusInId;
  engine->focus_out_id = FocusOutId;
  engine->reset = Reset;
  engine->enable = Enable;
  engine->disable = Disable;
  engine->set_cursor_location = SetCursorLocation;
  engine->set_capabilities = SetCapabilities;
  engine->set_surrounding_text = SetSurroundingText;
  engine->property_activate = PropertyActivate;
  engine->candidate_clicked = CandidateClicked;
  engine->page_up = PageUp;
  engine->page_down = PageDown;
  engine->cursor_up = CursorUp;
  engine->cursor_down = CursorDown;
  IBUS_SERVICE_CLASS(klass)->service_method_call = ServiceMethodCall;
  IBUS_OBJECT_CLASS(klass)->destroy = Destroy;
}

// Runs inside g_object_new, before NewKivraEngine has a session to attach.
void velmor_kivra_engine_init(VelmorKivraEngine* engine) {
  engine->session = nullptr;
  engine->keyInHand = 0;
}

}  // namespace

IBusEngine* NewKivraEngine(EngineService& service, const char* engineName, const char* objectPath,
                           GDBusConnection* connection) {
  auto* engine = static_cast<VelmorKivraEngine*>(g_object_new(velmor_kivra_engine_get_type(), "engine-name", engineName,
                                                              "object-path", objectPath, "connection", connection,
                                                              "has-focus-id", TRUE, nullptr));
  // The session is made last because it needs the finished object's address to talk back to IBus.
  engine->session = new EngineSession(service, &engine->parent);
  return &engine->parent;
}

}  // namespace velmor::ime::ibus
