#include "ime/ibus/QtPassedKeys.h"

#include <ibus.h>

namespace velmor::ime::ibus {

void QtPassedKeys::taken(const PassedKey& key) {
  if (!(key.state & IBUS_MOD1_MASK) || (key.state & IBUS_RELEASE_MASK)) return;
  // Qt's plugin builds a key of its own from one handed to it, and with
  // Control and a key that is not a Latin-1 one Qt 5 crashes there.
  if ((key.state & IBUS_CONTROL_MASK) && key.keyval >= 0x100) return;
  // After what the key committed and showed.
  side().flush();
  side().deliver({Outgoing::Kind::Key, {}, key.keyval, key.keycode, key.state | IBUS_RELEASE_MASK});
}

}  // namespace velmor::ime::ibus
