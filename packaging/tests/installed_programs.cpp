/*
 * Holds the suite's programs in one constant table and answers questions about it. SuitePrograms
 * hands out a reference to the table, while DesktopPrograms and ProgramsWithLaunchUrls filter it
 * into copies in table order. skipReason combines an entry's landing mark with built, which reads
 * the environment at each call, so the table itself says nothing about the current build.
 */
#include "packaging/tests/installed_programs.h"

#include <cstdlib>
#include <sstream>

namespace velmor::packaging::testing {

const std::vector<InstalledProgram>& SuitePrograms() {
  // Filled on the first call and shared from then on. The values follow the field order of
  // InstalledProgram, ending with hasResources and landing, so reordering the struct's fields
  // changes what each row means.
  static const std::vector<InstalledProgram> programs = {
      {"VelmorKivra", "libexec", {}, {}, "", true, false},
      {"Wordbench",
       "bin",
       {"kivrapersdict", "kivramacwordlist"},
       {"kivramacwordlist://action/fromKivraIME"},
       "editHistoryDictionary",
       true,
       false},
      // The dictionary lands with its own desktop entry and install rules.
      {"VelmorDictionaryManager",
       "bin",
       {"kivramactamildict", "kivratamildict"},
       {"kivramactamildict://action/fromKivraIME",
        // "அம்மா" looked up
        "kivramactamildict://lookup?word=%E0%AE%85%E0%AE%AE%E0%AF%8D%E0%AE%AE%E0%AE%BE"},
       "launchDictionaryManager",
       true,
       true},
      {"TarnelReader",
       "bin",
       {"tarnelmacreader"},
       {"tarnelmacreader://action/fromKivraIME"},
       "launchTarnelReader",
       false,
       false},
      {"VelmorKivraManager",
       "bin",
       {"kivramacconsole"},
       {"kivramacconsole://action/fromKivraIME"},
       "launchKivraConsole",
       true,
       false},
      {"VelmorCharacterPalette", "bin", {"kivramaccharp"}, {}, "launchCharacterPalette", true, false},
  };
  return programs;
}

std::vector<InstalledProgram> DesktopPrograms() {
  std::vector<InstalledProgram> found;
  for (const InstalledProgram& program : SuitePrograms())
    if (program.desktopProgram()) found.push_back(program);
  return found;
}

std::vector<InstalledProgram> ProgramsWithLaunchUrls() {
  std::vector<InstalledProgram> found;
  for (const InstalledProgram& program : SuitePrograms())
    if (!program.launchUrls.empty()) found.push_back(program);
  return found;
}

bool InstalledProgram::built() const {
  const char* list = std::getenv("VELMOR_BUILT_PROGRAMS");
  // An unset variable counts as an empty list, as a string must not be made from a null pointer.
  // Items are compared whole and untrimmed: in "Wordbench, TarnelReader" the second begins with a
  // space and matches nothing.
  std::istringstream names(list ? list : "");
  for (std::string item; std::getline(names, item, ',');)
    if (item == name) return true;
  return false;
}

std::string InstalledProgram::skipReason() const {
  if (!landing || built()) return {};
  return name +
         " is not built in this tree yet (it lands on main with its own install rules): its "
         "installation is not checked here";
}

}  // namespace velmor::packaging::testing
