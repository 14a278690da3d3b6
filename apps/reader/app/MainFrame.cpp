#include "apps/reader/app/MainFrame.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/fontenum.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "apps/reader/app/AudioReader.h"
#include "apps/reader/app/ReaderEvents.h"
#include "apps/reader/app/WordCount.h"

namespace velmor::reader {

MainFrame::MainFrame() : wxFrame(nullptr, wxID_ANY, "Tarnel Reader") {
  CreateControls();
  BindEvents();
  UpdateWordCount();
  m_audioReader = std::make_unique<AudioReader>(m_richText, this);
  Bind(wxEVT_DONE_READING, &MainFrame::OnDoneReading, this);
}

// The reader goes first: it stops its reading while the text control lives.
MainFrame::~MainFrame() {
  m_tasks.Close();
  m_audioReader.reset();
}

void MainFrame::CreateControls() {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_FRAMEBK));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_buttonPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_readButton = MakeButton(ID_READ, "Read", wxART_GO_FORWARD);
  m_pasteButton = MakeButton(ID_PASTE, "Paste", wxART_PASTE);
  m_clearButton = MakeButton(ID_CLEAR, "Clear", wxART_CROSS_MARK);
  m_stopButton = MakeButton(ID_STOP, "Stop", wxART_STOP);
  for (wxButton* button : {m_readButton, m_pasteButton, m_clearButton, m_stopButton}) buttons->Add(button, 0, wxALL, 5);
  m_stopButton->Disable();
  m_buttonPanel->SetSizer(buttons);

  m_richText = new wxTextCtrl(this, ID_TEXT, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_RICH2);
  sizer->Add(m_buttonPanel, 0, wxEXPAND | wxALL, 5);
  sizer->Add(m_richText, 1, wxEXPAND | wxALL, 5);
  SetSizer(sizer);
  m_statusBar = CreateStatusBar(1);
  Fit();
  // The smallest window keeps the row of buttons whole (also with the
  // reading's longer labels) and a few lines of text.
  wxSize minimum = sizer->CalcMin();
  minimum.IncTo(wxSize(520, 300));
  SetMinClientSize(minimum);
  SetClientSize(800, 600);
  SetKivraFont();
}

wxButton* MainFrame::MakeButton(int id, const wxString& label, const wxString& art) {
  auto* button = new wxButton(m_buttonPanel, id, label);
  button->SetBitmap(wxArtProvider::GetBitmapBundle(art, wxART_BUTTON), wxLEFT);
  return button;
}

void MainFrame::BindEvents() {
  Bind(wxEVT_BUTTON, &MainFrame::OnRead, this, ID_READ);
  Bind(wxEVT_BUTTON, &MainFrame::OnPaste, this, ID_PASTE);
  Bind(wxEVT_BUTTON, &MainFrame::OnClear, this, ID_CLEAR);
  Bind(wxEVT_BUTTON, &MainFrame::OnStop, this, ID_STOP);
  m_richText->Bind(wxEVT_TEXT, &MainFrame::OnTextChanged, this);
  m_richText->Bind(wxEVT_KEY_DOWN, &MainFrame::OnKeyDown, this);
}

void MainFrame::ShowState(int state) {
  const bool reading = state == AudioReader::kReading;
  m_readButton->SetLabel(reading ? "Pause" : state == AudioReader::kPaused ? "Resume" : "Read");
  m_readButton->SetBitmap(wxArtProvider::GetBitmapBundle(reading ? wxART_MINUS : wxART_GO_FORWARD, wxART_BUTTON),
                          wxLEFT);
  m_stopButton->Enable(reading);
  m_buttonPanel->Layout();
}

void MainFrame::OnRead(wxCommandEvent&) {
  if (m_audioReader->GetState() == AudioReader::kReading) {
    m_audioReader->PauseReading();
    ShowState(AudioReader::kPaused);
  } else {
    m_audioReader->StartReading();
    ShowState(AudioReader::kReading);
  }
}

void MainFrame::OnStop(wxCommandEvent&) {
  m_audioReader->StopReading();
  ShowState(AudioReader::kStopped);
}

void MainFrame::OnDoneReading(wxCommandEvent& event) {
  // The end of a run that has already been stopped or replaced changes
  // nothing.
  if (!m_audioReader->IsCurrentRun(event.GetExtraLong())) return;
  m_audioReader->StopReading();
  ShowState(AudioReader::kStopped);
}

void MainFrame::OnPaste(wxCommandEvent&) { DoPaste(); }

// A running reading goes on with the lines it already has.
void MainFrame::OnClear(wxCommandEvent&) { m_richText->Clear(); }

void MainFrame::OnTextChanged(wxCommandEvent& event) {
  UpdateWordCount();
  event.Skip();
}

// The paste shortcut (Control+V here, Command+V where the key exists) pastes
// through DoPaste; Shift or another modifier with it goes to the control.
void MainFrame::OnKeyDown(wxKeyEvent& event) {
  if (event.GetModifiers() == wxMOD_CMD && event.GetKeyCode() == 'V') {
    DoPaste();
    return;
  }
  event.Skip();
}

void MainFrame::DoPaste() {
  // The clipboard's text at the caret (replacing a selection), as the
  // control's own paste would put it; read here, since GTK's paste arrives
  // later.
  wxString pasted;
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) pasted = data.GetText();
    }
    wxTheClipboard->Close();
  }
  if (!pasted.empty()) m_richText->WriteText(pasted);
  // Again as plain text in the reader's font: pasted colours and any
  // highlight go.
  const wxString text = m_richText->GetValue();
  m_richText->Clear();
  SetKivraFont();
  m_richText->AppendText(text);
  const long last = m_richText->GetLastPosition();
  if (last > 0) m_richText->SetStyle(0, last, wxTextAttr(m_richText->GetForegroundColour()));
}

void MainFrame::UpdateWordCount() {
  m_statusBar->SetStatusText(wxString::Format("Words: %d", CountWords(m_richText->GetValue())), 0);
}

void MainFrame::SetKivraFont() {
  wxFont font;
  if (wxFontEnumerator::IsValidFacename(kKivraFace))
    font = wxFont(wxFontInfo(16).Family(wxFONTFAMILY_DEFAULT).FaceName(kKivraFace));
  if (!font.IsOk()) {
    wxLogWarning("Font 'My Font' not found. Using default font.");
    font = wxFont(wxFontInfo(16).Family(wxFONTFAMILY_DEFAULT));
  }
  wxTextAttr style;
  style.SetFont(font);
  m_richText->SetDefaultStyle(style);
  // Typed text takes the control's own font.
  m_richText->SetFont(font);
}

}  // namespace velmor::reader
