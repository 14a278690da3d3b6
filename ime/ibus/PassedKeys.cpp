#include "ime/ibus/PassedKeys.h"

#include <ibus.h>

#include "ime/ibus/Gtk3PassedKeys.h"
#include "ime/ibus/Gtk4PassedKeys.h"
#include "ime/ibus/QtPassedKeys.h"
#include "ime/ibus/SilentPassedKeys.h"
#include "ime/ibus/XimPassedKeys.h"

namespace velmor::ime::ibus {

const char* NameOf(ClientKind kind) {
  switch (kind) {
    case ClientKind::Xim:
      return "XIM";
    case ClientKind::Qt:
      return "Qt";
    case ClientKind::Gtk3:
      return "GTK 3";
    case ClientKind::Gtk4:
      return "GTK 4";
    case ClientKind::Silent:
      return "GTK, telling nothing";
  }
  return "";
}

ClientKind KindOfClient(const ClientTraits& traits) {
  const bool sync = traits.capabilities & IBUS_CAP_SYNC_PROCESS_KEY;
  const bool text = traits.capabilities & IBUS_CAP_SURROUNDING_TEXT;
  if (traits.name) {
    const std::string& name = *traits.name;
    // GTK 4's module ("gtk4-im:<program>") waits for every answer itself,
    // in either mode.
    if (name.rfind("gtk4-im", 0) == 0) return ClientKind::Gtk4;
    // GTK 2's and 3's ("gtk3-im:<program>", "gtk-im:<program>") declare the
    // capability unless run in their synchronous mode, where they take keys
    // handed on as XIM does.
    if (name.rfind("gtk", 0) == 0) return !sync ? ClientKind::Xim : text ? ClientKind::Gtk3 : ClientKind::Silent;
    if (name == "QIBusInputContext") return ClientKind::Qt;
    if (name == "xim") return ClientKind::Xim;
  }
  // Not named (the window that had the focus as the engine started), or a
  // client IBus names otherwise: what it tells. GTK's modules declare the
  // capability; GTK 4's tells its whole window as its caret on X11. Qt's
  // plugin tells its text without it; IBus's XIM server tells neither.
  if (sync) return traits.wholeWindowCaret ? ClientKind::Gtk4 : text ? ClientKind::Gtk3 : ClientKind::Silent;
  return text ? ClientKind::Qt : ClientKind::Xim;
}

std::unique_ptr<PassedKeys> MakePassedKeys(ClientKind kind, ClientSide& side, bool leavesTheWordToIbus) {
  switch (kind) {
    case ClientKind::Xim:
      return std::make_unique<XimPassedKeys>(side, leavesTheWordToIbus);
    case ClientKind::Qt:
      return std::make_unique<QtPassedKeys>(side);
    case ClientKind::Gtk3:
      return std::make_unique<Gtk3PassedKeys>(side);
    case ClientKind::Gtk4:
      return std::make_unique<Gtk4PassedKeys>(side);
    case ClientKind::Silent:
      return std::make_unique<SilentPassedKeys>(side);
  }
  return nullptr;
}

}  // namespace velmor::ime::ibus
