/*
 * Passes the platform layer's name on, decoded from UTF-8 to wxString.
 */
#include "shared/dialogs/PlatformFacts.h"

#include "platform/platform_info.h"

namespace velmor::dialogs {

wxString GetKivraPlatform() { return wxString::FromUTF8(velmor::platform::PlatformName()); }

}  // namespace velmor::dialogs
