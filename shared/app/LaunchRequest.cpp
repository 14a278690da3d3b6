/*
 * Turns a program's arguments into a LaunchRequest, and that into the message for a running copy.
 * Parsing lends wxCmdLineParser a temporary message sink, so its complaints end up in the caller's
 * `usage` rather than being shown.
 */
#include "shared/app/LaunchRequest.h"

#include <wx/cmdline.h>
#include <wx/msgout.h>

#include <vector>

#include "shared/app/SelectionText.h"

namespace velmor::app {

namespace {

// Collects what the parser would print, so that the caller decides where the
// error and the usage text go.
class CollectedOutput : public wxMessageOutput {
 public:
  void Output(const wxString& text) override { m_text += text; }
  wxString m_text;
};

}  // namespace

std::optional<LaunchRequest> ParseLaunchCommandLine(int argc, const wxChar* const* argv, bool withSelection,
                                                    wxString* usage) {
  std::vector<wxCmdLineEntryDesc> description;
  if (withSelection) {
    description.push_back({wxCMD_LINE_SWITCH, nullptr, "selection",
                           "hand over the selected text (else the clipboard's)", wxCMD_LINE_VAL_NONE, 0});
  }
  description.push_back({wxCMD_LINE_PARAM, nullptr, nullptr, "url", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL});
  // The parser takes no length for this table; the wxCMD_LINE_NONE entry marks its end.
  description.push_back({wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0});

  // The arguments as given, one by one: nothing is split or unquoted.
  std::vector<wxWCharBuffer> buffers;
  buffers.push_back(wxString(argc > 0 && argv[0] ? argv[0] : wxT("program")).wc_str());
  for (int i = 1; i < argc; ++i) buffers.push_back(wxString(argv[i]).wc_str());
  std::vector<wxChar*> pointers;
  // These point into `buffers`, which must stay alive and unchanged while they are used. With one
  // argument there are two buffers and three pointers, the last null; the count passed to
  // SetCmdLine is 2.
  for (auto& buffer : buffers) pointers.push_back(buffer.data());
  pointers.push_back(nullptr);

  wxCmdLineParser parser(description.data());
  parser.SetSwitchChars("-");
  parser.SetCmdLine(static_cast<int>(buffers.size()), pointers.data());
  CollectedOutput output;
  wxMessageOutput* previous = wxMessageOutput::Set(&output);
  const int result = parser.Parse(false);
  // `output` is a local, so the previous sink must be back in place before any return.
  wxMessageOutput::Set(previous);
  if (result != 0) {
    if (usage) *usage = output.m_text + parser.GetUsageString();
    return std::nullopt;
  }
  LaunchRequest request;
  // Testing withSelection first matters: Found must not be asked about a switch the table does not
  // declare.
  request.selection = withSelection && parser.Found("selection");
  if (parser.GetParamCount() > 0) request.url = parser.GetParam(0);
  return request;
}

HandOverMessage HandOverFor(const LaunchRequest& request) {
  // The switch wins over a URL given beside it, and the selection is read only in this case.
  if (request.selection) return HandOverMessage::Text(ReadSelectionText());
  if (!request.url.empty()) return HandOverMessage::Url(request.url);
  return HandOverMessage::Activate();
}

}  // namespace velmor::app
