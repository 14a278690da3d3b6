/*
 * Carries what the engine shows, commits and hands on to IBus's engine object, and runs the
 * engine's timers on GLib's main loop. Text arrives as UTF-16, becomes UTF-8 and then an IBusText
 * that is owned here just for the length of one call.
 */
#include "ime/ibus/ContextPort.h"

#include <ibus.h>

#include <map>
#include <memory>

#include "shared/text/StringConvert.h"

namespace velmor::ime::ibus {
namespace {

class GlibClock final : public EngineClock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }

  unsigned schedule(std::chrono::milliseconds after, std::function<void()> task) override {
    // GLib owns this copy of the task: the destroy notify deletes it both after the task has run
    // and when cancel removes the timer first. A negative delay counts as 0; -5 cast to guint
    // would wait some 49 days.
    auto* owned = new std::function<void()>(std::move(task));
    return g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(std::max<std::int64_t>(after.count(), 0)),
        [](gpointer data) {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        owned, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  void cancel(unsigned id) override {
    // Only for a timer still pending: one that has run is gone from the main loop, so its holder
    // must forget the id as the task runs.
    if (id) g_source_remove(id);
  }
};

}  // namespace

EngineClock& MainLoopClock() {
  static GlibClock clock;
  return clock;
}

void IbusEnginePort::showPreedit(const std::u16string& text, bool ibusCommitsIt) {
  const std::string utf8 = text::utf16ToUtf8Lenient(text);
  IBusText* preedit = ibus_text_new_from_string(utf8.c_str());
  // IBus counts preedit positions in characters (code points).
  const guint length = ibus_text_get_length(preedit);
  if (length > 0) ibus_text_append_attribute(preedit, IBUS_ATTR_TYPE_UNDERLINE, IBUS_ATTR_UNDERLINE_SINGLE, 0, length);
  g_object_ref_sink(preedit);
  // The caret goes after the last character, and an empty text is sent as not visible. A letter
  // and one emoji are three UTF-16 units but give length 2.
  ibus_engine_update_preedit_text_with_mode(m_engine, preedit, length, length > 0,
                                            ibusCommitsIt ? IBUS_ENGINE_PREEDIT_COMMIT : IBUS_ENGINE_PREEDIT_CLEAR);
  g_object_unref(preedit);
}

void IbusEnginePort::commitText(const std::u16string& text) {
  const std::string utf8 = text::utf16ToUtf8Lenient(text);
  IBusText* commit = ibus_text_new_from_string(utf8.c_str());
  g_object_ref_sink(commit);
  ibus_engine_commit_text(m_engine, commit);
  g_object_unref(commit);
}

void IbusEnginePort::forwardKey(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) {
  ibus_engine_forward_key_event(m_engine, keyval, keycode, state);
}

void IbusEnginePort::requireSurroundingText() {
  // The asking itself is what tells IBus; the text that comes back is dropped.
  IBusText* text = nullptr;
  guint cursor = 0, anchor = 0;
  ibus_engine_get_surrounding_text(m_engine, &text, &cursor, &anchor);
  if (text) g_object_unref(text);
}

}  // namespace velmor::ime::ibus
