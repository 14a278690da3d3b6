// The user id: a random identifier made once, by the first program of the
// suite that needs it, and kept in the app group's preferences
// ("kKeyUserId"); the usage reports and the service requests are sent with it.
#pragma once

#include <string>

#include "shared/support/AppGroupDefaults.h"

namespace velmor::support {

// A new random identifier: a version-4 UUID in lower-case hex.
std::string NewUserId();

// The stored user id; made and stored when there is none yet (one
// read-modify-write, so two programs starting together keep one id). Empty
// only when the app group's preferences cannot be opened.
std::string UserId(AppGroupDefaults& defaults);

}  // namespace velmor::support
