/*
 * Finds the suite's user id, making and storing a new one when the stored id is empty.
 */
#include "ime/controller/AppGroupDefaults.h"

#include "shared/support/UserId.h"

namespace velmor::ime {

std::string AppGroupDefaults::userId() {
  std::string id = getString(kKeyUserIdKey, "");
  if (id.empty()) {
    id = support::NewUserId();
    setString(kKeyUserIdKey, id);
  }
  return id;
}

}  // namespace velmor::ime
