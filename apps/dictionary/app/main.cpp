// VelmorDictionaryManager: the dictionary program.
//   VelmorDictionaryManager [URL]         look up a "kivratamildict://" or
//                                         "kivramactamildict://" URL
//   VelmorDictionaryManager --selection   look up the selected text
// A copy started while another runs hands its request to that copy and ends.
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "apps/dictionary/app/model/DictionaryStores.h"
#include "apps/dictionary/app/window/DictionaryApp.h"

wxIMPLEMENT_APP_NO_MAIN(velmor::dictapp::KivraDictMgrApp);

namespace {

// WebKitGTK's DMA-BUF renderer needs a GPU render node; without one (a
// virtual machine, a container) its pages stay blank, so the web views
// render in shared memory instead, and GTK draws without OpenGL: its GL
// would be the software renderer, loaded at start (tens of megabytes) for
// nothing the window draws. The engine would still open an EGL display in
// this process, with the first page, only to look for the render node to
// hand to its web process: naming the render device spares that search and
// with it the software renderer (about 20 MB); in shared memory the web
// process opens no render device, so the name is never used (with the
// DMA-BUF renderer turned back on by the user it would be, and is not set).
// Values the user set are kept.
void ChooseRenderers() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return;
  }
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  if (std::string_view(std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER")) != "0")
    setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", 0);
  setenv("GDK_GL", "disable", 0);
}

}  // namespace

int main(int argc, char** argv) {
  ChooseRenderers();
  // The database's key is derived (a deliberately slow step) while the
  // toolkit starts and the window is made: the stores, opened once it is,
  // find it ready.
  std::thread storeKey(velmor::dictapp::PrepareStoreKey);
  const int status = velmor::app::RunDesktopApp(argc, argv);
  storeKey.join();
  return status;
}
