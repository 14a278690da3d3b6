#include "shared/dialogs/PlatformFacts.h"

#include "platform/platform_info.h"

namespace velmor::dialogs {

bool isMacOS() { return true; }

bool isWindows() { return false; }

wxString GetKivraPlatform() { return wxString::FromUTF8(velmor::platform::PlatformName()); }

}  // namespace velmor::dialogs
