/*
 * Connects the candidate surface and the shell to a server's candidate window and preferences.
 */
#include "ime/windows/ImeWindows.h"

#include "ime/controller/InputMethodServer.h"

namespace velmor::ime {

void ImeWindows::attach(InputMethodServer& server) {
  m_surface.attach(server.candidatesWindow(), server.preferences());
  m_shell.attach(server.preferences());
}

}  // namespace velmor::ime
