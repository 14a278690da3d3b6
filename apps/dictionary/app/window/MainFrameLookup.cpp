// Look-up requests from outside the window: a look-up URL, or a word from the
// selection entry point. The word goes into the search field (which starts
// the ordinary search) and, 100 ms later, its page is shown.
#include <wx/log.h>

#include "apps/dictionary/app/window/CustomSearchCtrl.h"
#include "apps/dictionary/app/window/LookupUrl.h"
#include "apps/dictionary/app/window/MainFrame.h"
#include "apps/dictionary/data/DictionaryLog.h"

namespace velmor::dictapp {

namespace {

// Looked-up words are text the user chose: debug lines, built only while the
// debug setting is on.
template <typename... Args>
void LogLookup(const wxString& format, const Args&... args) {
  log::Debug(dictdata::kDictionaryLog, [&] { return wxString::Format(format, args...).utf8_string(); });
}

}  // namespace

void MainFrame::HandleCustomURL(const wxString& url) {
  const velmor::dictapp::ParsedLookupUrl parsed = velmor::dictapp::ParseLookupUrl(url);
  LogLookup("Received URL: %s", url);
  LogLookup("Host: %s", parsed.host);
  LogLookup("Query: %s", parsed.query);
  if (!parsed.isLookup) {
    LogLookup("Unexpected URL host: %s", parsed.host);
    return;
  }
  for (const auto& [key, value] : parsed.unexpected) LogLookup("Received unexpected parameter: %s = %s", key, value);
  for (const wxString& key : parsed.undecodable)
    log::Info(dictdata::kDictionaryLog, "Ignored the parameter " + key.utf8_string() + ": its value is not UTF-8");
  for (size_t i = 0; i < parsed.requests.size(); ++i) {
    LogLookup("Received encoded word: %s", parsed.words[i].first);
    LogLookup("Decoded word: %s", parsed.words[i].second);
    StartLookup(parsed.requests[i].word, parsed.requests[i].display);
  }
}

void MainFrame::OnLookupWord(std::wstring word) {
  LogLookup("Received word to lookup: %s", wxString(word));
  StartLookup(wxString(word), "");
}

void MainFrame::StartLookup(const wxString& word, const wxString& display) {
  m_searchCtrl->SetValue(word);
  m_lookupWord = word;
  m_lookupDisplay = display;
  m_lookupTimer.StartOnce(100);
}

void MainFrame::OnLookupTimer(wxTimerEvent&) {
  // Before the stores are open the page is shown once they are.
  const DataState state = GetDataState();
  m_lookupWaiting = state == DataState::Opening || state == DataState::Unpacking;
  if (!m_lookupWaiting) ShowSearchResults(m_lookupWord, m_lookupDisplay);
}

}  // namespace velmor::dictapp
