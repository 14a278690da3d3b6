#include "apps/palette/model/CategoryStore.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "platform/private_dir.h"
#include "platform/settings.h"

namespace velmor::palette {

namespace {

const char kCountKey[] = "CustomCategoryCount";

// The store as the toolkit opens it: the local and the system-wide file,
// the text encoding detected. Values are taken literally: a "$" or "%" in a
// title or among the characters is not an environment variable.
std::unique_ptr<wxFileConfig> Open(const std::string& localFile) {
  auto config = std::make_unique<wxFileConfig>("Glyphview", wxEmptyString, wxString::FromUTF8(localFile), wxEmptyString,
                                               wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
  config->SetExpandEnvVars(false);
  config->SetUmask(077);
  return config;
}

// n of a key "CustomCategory<n>Title" with n written in decimal without
// leading zeros, or -1.
long TitleIndex(const wxString& key) {
  static const wxString prefix = "CustomCategory", suffix = "Title";
  if (!key.StartsWith(prefix) || !key.EndsWith(suffix)) return -1;
  const wxString digits = key.Mid(prefix.size(), key.size() - prefix.size() - suffix.size());
  if (digits.empty() || digits.size() > 18 || (digits.size() > 1 && digits[0] == '0')) return -1;
  long n = 0;
  for (const wxUniChar c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c.GetValue() - '0');
  }
  return n;
}

}  // namespace

CategoryStore::CategoryStore(std::string localFile) : m_localFile(std::move(localFile)) {}

std::string CategoryStore::DefaultFile() {
  const std::string dir = velmor::platform::ConfigDir();
  return (std::filesystem::path(dir.empty() ? "." : dir) / "Glyphview.conf").string();
}

wxString CategoryStore::TitleKey(long n) { return wxString::Format("CustomCategory%ldTitle", n); }
wxString CategoryStore::CharsKey(long n) { return wxString::Format("CustomCategory%ldChars", n); }

std::vector<UnicodeCategory> CategoryStore::Load() const {
  std::vector<UnicodeCategory> categories;
  const auto config = Open(m_localFile);
  long count = 0;
  if (!config->Read(kCountKey, &count) || count <= 0) return categories;

  // The indices below the count that have a title, found among the keys the
  // file holds, so that a count far larger than the file costs nothing.
  std::set<long> indices;
  wxString key;
  long cookie = 0;
  for (bool more = config->GetFirstEntry(key, cookie); more; more = config->GetNextEntry(key, cookie)) {
    const long n = TitleIndex(key);
    if (n >= 0 && n < count) indices.insert(n);
  }
  for (const long n : indices) {
    wxString title, characters;
    if (!config->Read(TitleKey(n), &title)) continue;
    if (!config->Read(CharsKey(n), &characters)) continue;
    categories.push_back(UnicodeCategory{UnicodeString(title), UnicodeString(characters), true});
  }
  return categories;
}

bool CategoryStore::Save(const std::vector<UnicodeCategory>& categories, wxString* error) const {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(m_localFile).parent_path();
  if (!folder.empty()) velmor::platform::MakePrivateFolders(folder, folder, ec);

  const auto config = Open(m_localFile);
  long n = 0;
  for (const auto& category : categories) {
    if (!category.isCustom) continue;
    config->Write(TitleKey(n), category.title.ToWxString());
    config->Write(CharsKey(n), category.characters.ToWxString());
    ++n;
  }
  config->Write(kCountKey, n);

  // The toolkit writes a temporary file and renames it over the old one.
  // Its own complaint goes to the log; the caller tells the user.
  const bool written = config->Flush();
  if (!written) {
    config->DisableAutoSave();  // no second attempt when it closes
    if (error) {
      *error = ec ? wxString::Format("cannot create the folder %s: %s", wxString::FromUTF8(folder.string()),
                                     wxString::FromUTF8(ec.message()))
                  : wxString::Format("cannot write %s", wxString::FromUTF8(m_localFile));
    }
  }
  return written;
}

}  // namespace velmor::palette
