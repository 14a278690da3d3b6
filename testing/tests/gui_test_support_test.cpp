// The window tests' helpers on a small window: a real click and real typing
// reach the controls, modal dialogs are answered, the screenshot holds the
// window's own pixels even under another window, and the small-screen check
// names the controls out of view.
#include "testing/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "testing/window_fit.h"

namespace velmor::testing {

namespace {

// A small window as a program would show it.
class SmallWindow : public wxFrame {
 public:
  SmallWindow() : wxFrame(nullptr, wxID_ANY, "Small window", wxPoint(60, 60), wxSize(360, 160)) {
    auto* panel = new wxPanel(this);
    panel->SetBackgroundColour(wxColour(200, 30, 30));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(panel, wxID_ANY, wxString::FromUTF8("வணக்கம் — a Tamil greeting"));
    label->SetForegroundColour(*wxWHITE);
    label->SetFont(label->GetFont().Scaled(1.5f));
    text = new wxTextCtrl(panel, wxID_ANY);
    button = new wxButton(panel, wxID_ANY, "Press");
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++presses; });
    sizer->Add(label, 0, wxALL, 8);
    sizer->Add(text, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(button, 0, wxALL, 8);
    panel->SetSizer(sizer);
  }
  wxTextCtrl* text;
  wxButton* button;
  int presses = 0;
};

class GuiTestSupport : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window = new SmallWindow;
    velmor::testing::ShowAndWait(m_window);
  }
  void TearDown() override {
    m_window->Destroy();
    velmor::testing::RunEventLoopFor(50);
  }
  SmallWindow* m_window = nullptr;
};

TEST_F(GuiTestSupport, ClicksAndTypingReachTheControls) {
  velmor::testing::ClickOn(m_window->button);
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return m_window->presses == 1; })) << m_window->presses;
  velmor::testing::TypeText(m_window->text, "kivra 12");
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return m_window->text->GetValue() == "kivra 12"; }))
      << m_window->text->GetValue();
  velmor::testing::PressKey(m_window->text, WXK_BACK);
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return m_window->text->GetValue() == "kivra 1"; }));
}

TEST_F(GuiTestSupport, ModalDialogsAreAnswered) {
  // wx's own expectations: the box is answered without being shown.
  wxTEST_DIALOG({ EXPECT_EQ(wxMessageBox("Delete the word?", "Confirm", wxYES_NO, m_window), wxYES); },
                wxExpectModal<wxMessageDialog>(wxYES).Describe("the confirmation"));
  velmor::testing::MessageBoxAnswerer answerer(wxID_NO);
  EXPECT_EQ(wxMessageBox("Again?", "Confirm", wxYES_NO, m_window), wxNO);
  ASSERT_EQ(answerer.asked.size(), 1u);
  EXPECT_EQ(answerer.asked[0].message, "Again?");
}

TEST_F(GuiTestSupport, TheScreenshotHoldsTheWindowEvenUnderAnother) {
  auto* cover = new wxFrame(nullptr, wxID_ANY, "Cover", wxPoint(40, 40), wxSize(420, 220));
  cover->SetBackgroundColour(wxColour(20, 160, 20));
  velmor::testing::ShowAndWait(cover);

  const auto path = velmor::testing::SaveScreenshot(m_window);
  EXPECT_EQ(path, velmor::testing::ScreenshotPath("GuiTestSupport.TheScreenshotHoldsTheWindowEvenUnderAnother"));
  wxImage image;
  ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG));
  EXPECT_EQ(image.GetSize(), m_window->GetSize());
  // The red panel, not the green window over it.
  const int x = image.GetWidth() - 10, y = image.GetHeight() - 10;
  EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), wxColour(200, 30, 30));

  // The screen itself shows the cover there.
  const auto screen = velmor::testing::SaveScreenshot(m_window->GetScreenRect(), "GuiTestSupport.ScreenUnderTheCover");
  ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(screen.string()), wxBITMAP_TYPE_PNG));
  EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), wxColour(20, 160, 20));
  cover->Destroy();
}

// The small-screen check names each control that is cut off, covered or
// squeezed below its label.
TEST_F(GuiTestSupport, TheFitCheckNamesControlsOutOfViewOrOverlapping) {
  const std::vector<NamedControl> controls = {{"text", m_window->text}, {"button", m_window->button}};
  EXPECT_TRUE(ControlsInViewAndApart(m_window, controls));
  const wxPoint placed = m_window->button->GetPosition();
  const struct {
    wxPoint at;
    wxSize size;
    const char* fault;
  } cases[] = {
      {m_window->text->GetPosition(), m_window->button->GetSize(), "text overlaps button"},
      {wxPoint(330, placed.y), m_window->button->GetSize(), "button at"},
      {placed, wxSize(12, m_window->button->GetSize().y), "its label needs"},
  };
  for (const auto& c : cases) {
    m_window->button->SetSize(wxRect(c.at, c.size));
    // Checked as placed here, before any layout could move the button back.
    const ::testing::AssertionResult result = ControlsInViewAndApart(m_window, controls, 0);
    EXPECT_FALSE(result) << c.fault;
    EXPECT_NE(std::string(result.message()).find(c.fault), std::string::npos) << result.message();
  }
  m_window->button->Hide();
  EXPECT_NE(std::string(ControlsInViewAndApart(m_window, controls, 0).message()).find("button is not shown"),
            std::string::npos);
}

}  // namespace

}  // namespace velmor::testing
