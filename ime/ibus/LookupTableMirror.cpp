/*
 * Repeats the wrapped surface's candidate page in IBus's lookup table. Each page is stored by
 * update, but published only while m_shown is set; orderFront sets it and publishes the stored
 * page, and orderOut clears it and hides the table. The engine is asked for at each use, so the
 * table goes to the one focused then.
 */
#include "ime/ibus/LookupTableMirror.h"

#include <ibus.h>

#include <string>

#include "shared/text/StringConvert.h"

namespace velmor::ime::ibus {

bool UseLookupTable(const std::string& setting, const char* waylandDisplay, const char* sessionType) {
  // An explicit setting wins over the environment; any other value, such as "auto", falls through
  // to the Wayland checks.
  if (setting == "on" || setting == "1" || setting == "true") return true;
  if (setting == "off" || setting == "0" || setting == "false") return false;
  if (waylandDisplay && *waylandDisplay) return true;
  return sessionType && std::string(sessionType) == "wayland";
}

IBusLookupTable* PageLookupTable(const CandidatePageView& page) {
  // The page size must be at least 1, even with no candidates.
  const guint size = page.candidates.empty() ? 1 : static_cast<guint>(page.candidates.size());
  IBusLookupTable* table = ibus_lookup_table_new(size, 0, page.selection >= 0, FALSE);
  guint number = 1;
  for (const Candidate& candidate : page.candidates) {
    std::string text = text::utf16ToUtf8Lenient(candidate.text);
    if (!candidate.annotation.empty()) text += "  " + text::utf16ToUtf8Lenient(candidate.annotation);
    ibus_lookup_table_append_candidate(table, ibus_text_new_from_string(text.c_str()));
    const std::string label = std::to_string(number++);
    ibus_lookup_table_append_label(table, ibus_text_new_from_string(label.c_str()));
  }
  // A negative selection means none: the cursor is then neither placed nor visible.
  if (page.selection >= 0) ibus_lookup_table_set_cursor_pos(table, static_cast<guint>(page.selection));
  return table;
}

void LookupTableMirror::show() {
  IBusEngine* engine = m_engine ? m_engine() : nullptr;
  if (!engine) return;
  if (m_page.candidates.empty()) {
    ibus_engine_hide_lookup_table(engine);
    return;
  }
  IBusLookupTable* table = PageLookupTable(m_page);
  // Sinking the floating reference makes it ours, to be released by the unref below.
  g_object_ref_sink(table);
  ibus_engine_update_lookup_table(engine, table, TRUE);
  g_object_unref(table);
}

void LookupTableMirror::update(const CandidatePageView& page) {
  m_page = page;
  m_surface.update(page);
  if (m_shown) show();
}

void LookupTableMirror::orderFront() {
  m_surface.orderFront();
  m_shown = true;
  show();
}

void LookupTableMirror::orderOut() {
  m_surface.orderOut();
  const bool wasShown = m_shown;
  m_shown = false;
  IBusEngine* engine = m_engine ? m_engine() : nullptr;
  if (wasShown && engine) ibus_engine_hide_lookup_table(engine);
}

}  // namespace velmor::ime::ibus
