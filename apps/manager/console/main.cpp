// The console "VelmorKivraManager".
#include <wx/app.h>

#include "apps/manager/console/MyApp.h"
#include "shared/app/AppLogging.h"

wxIMPLEMENT_APP_NO_MAIN(velmor::console::MyApp);

int main(int argc, char** argv) {
  velmor::app::PrepareToolkit();
  return wxEntry(argc, argv);
}
