// Process entry of the word-list editor.
#include "apps/wordbench/KivraPDictApp.h"

wxIMPLEMENT_APP_NO_MAIN(velmor::wordbench::KivraPDictApp);

int main(int argc, char** argv) { return velmor::app::RunDesktopApp(argc, argv); }
