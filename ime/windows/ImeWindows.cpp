#include "ime/windows/ImeWindows.h"

#include "ime/controller/InputMethodServer.h"

namespace velmor::ime {

void ImeWindows::attach(InputMethodServer& server) {
  surface_.attach(server.candidatesWindow(), server.preferences());
  shell_.attach(server.preferences());
}

}  // namespace velmor::ime
