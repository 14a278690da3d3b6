// VelmorDictionaryManager: the dictionary program.
//   VelmorDictionaryManager [URL]         look up a "kivratamildict://" or
//                                         "kivramactamildict://" URL
//   VelmorDictionaryManager --selection   look up the selected text
// A copy started while another runs hands its request to that copy and ends.
#include <wx/app.h>

#include "apps/dictionary/app/DictionaryApp.h"
#include "shared/app/AppLogging.h"

wxIMPLEMENT_APP_NO_MAIN(KivraDictMgrApp);

int main(int argc, char** argv) {
  velmor::app::PrepareToolkit();
  return wxEntry(argc, argv);
}
