// GTK 3's input module in a widget that tells nothing of its text (Firefox's
// and Chromium's pages, a VTE terminal): how a key passed on reaches the
// application, and what its resets mean.
//
// - A key passed on is answered as not taken; the module hands it back to
//   the application on its own main loop. Such a widget tells neither its
//   text nor, mostly, that it acted on a key: texts committed after a key
//   are held (AwaitingPassedKeys) only where the client can show acting on
//   it: a key that takes the caret to another line (its caret tells), or a
//   kind of key it was seen to reset after. Nothing else is held, and none
//   longer than kPassedKeyWait.
// - It resets when clicked into, after the module has put the shown word
//   into the field itself: a reset is a click, the word ends there, once;
//   until the client is seen to reset after a kind of key (a reset after
//   such a key with no click since), and then a reset while such a key is
//   awaited is its own.
#pragma once

#include "ime/ibus/AwaitingPassedKeys.h"

namespace velmor::ime::ibus {

class SilentPassedKeys final : public AwaitingPassedKeys {
 public:
  using AwaitingPassedKeys::AwaitingPassedKeys;
  ClientKind kind() const override { return ClientKind::Silent; }
  ResetMeaning reset() override {
    if (const std::optional<ResetMeaning> meaning = resetForAKey()) return *meaning;
    return ResetMeaning::WordTaken;
  }

 private:
  bool mayResetAfter(PassedKey::Kind kind) const override { return resetsSeenAfter(kind); }
  bool showsActingOn(const PassedKey& key, bool changesLine) const override {
    return (changesLine || resetsSeenAfter(key.kind)) && AwaitingPassedKeys::showsActingOn(key, changesLine);
  }
};

}  // namespace velmor::ime::ibus
