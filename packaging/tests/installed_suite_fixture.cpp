#include "packaging/tests/installed_suite_fixture.h"

namespace velmor::packaging::testing {
namespace {

namespace fs = std::filesystem;
using velmor::testing::PollUntil;

std::uintmax_t FileSize(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// A file that is not hidden in the folder.
bool HoldsAFile(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string()[0] != '.') return true;
  return false;
}

}  // namespace

void InstalledSuiteTest::ExpectFoundItsResources(const InstalledProgram& program,
                                                 const std::function<std::string()>& output) {
  const fs::path resources = m_prefix / "share" / program.name;
  const fs::path data = std::getenv("XDG_DATA_HOME");
  if (program.name == "Wordbench") {
    const std::string icon = "Icon path: " + (resources / "Kivra_Icon.png").string();
    EXPECT_TRUE(PollUntil([&] { return output().find(icon) != std::string::npos; })) << output();
  } else if (program.name == "VelmorKivraManager") {
    // The start-up refresh writes the fonts of its shipped packs.
    EXPECT_TRUE(PollUntil([&] { return HoldsAFile(data / "com.velmor.kivra/.appdata"); })) << output();
  } else if (program.name == "VelmorDictionaryManager") {
    // The first start unpacks the shipped dictionaries into its database.
    const fs::path database = data / "group.com.velmor.kivra/Library/Application Support/dict_collection.data";
    const std::uintmax_t shipped = FileSize(resources / "dictionaryz.data");
    EXPECT_TRUE(PollUntil([&] { return FileSize(database) > shipped; })) << output();
  }
  // The palette says so when its names are missing.
  EXPECT_EQ(output().find("Resource not found"), std::string::npos) << output();
}

}  // namespace velmor::packaging::testing
