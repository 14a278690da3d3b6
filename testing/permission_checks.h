// Lets a test see what a folder's permissions refuse also when it runs as
// root (as CI does), instead of skipping: while a PermissionChecks lives, the
// calling thread has no capability to override file permissions
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER), so they apply to it as
// to any user. It stays root otherwise, and gets the capabilities back when
// the object goes. For another user nothing changes.
#pragma once

namespace velmor::testing {

class PermissionChecks {
 public:
  PermissionChecks();
  ~PermissionChecks();
  PermissionChecks(const PermissionChecks&) = delete;
  PermissionChecks& operator=(const PermissionChecks&) = delete;

  // False when the capabilities could not be read or dropped.
  bool Active() const { return m_active; }

 private:
  bool m_active = false;
  unsigned m_saved[2] = {0, 0};  // the effective sets it replaced
};

}  // namespace velmor::testing
