// Process entry of the word-list editor.
#include <wx/app.h>

#include "apps/wordbench/KivraPDictApp.h"
#include "shared/app/AppLogging.h"

wxIMPLEMENT_APP_NO_MAIN(velmor::wordbench::KivraPDictApp);

int main(int argc, char** argv) {
  velmor::app::PrepareToolkit();
  return wxEntry(argc, argv);
}
