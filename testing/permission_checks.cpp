/*
 * Clears three file-permission overrides from the calling thread's effective capabilities on
 * construction and writes the saved effective words back on destruction. The kernel keeps these
 * sets per thread, so the object has to be destroyed on the thread that made it.
 */
#include "testing/permission_checks.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmor::testing {
namespace {

// The calling thread's capabilities (capget and capset act on one thread).
struct Capabilities {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  bool Read() { return ::syscall(SYS_capget, &header, data) == 0; }
  bool Write() { return ::syscall(SYS_capset, &header, data) == 0; }
};

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

}  // namespace

PermissionChecks::PermissionChecks() {
  Capabilities caps;
  if (!caps.Read()) return;
  m_saved[0] = caps.data[0].effective;
  m_saved[1] = caps.data[1].effective;
  // The permitted set stays as read, which lets the destructor raise the bits again.
  caps.data[0].effective &= ~kOverrides;
  m_active = caps.Write();
}

PermissionChecks::~PermissionChecks() {
  if (!m_active) return;
  Capabilities caps;
  if (!caps.Read()) return;
  caps.data[0].effective = m_saved[0];
  caps.data[1].effective = m_saved[1];
  caps.Write();
}

}  // namespace velmor::testing
