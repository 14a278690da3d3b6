/*
 * Checks the brief messages shown over a parent window: placement, colours, replacement, timed
 * closing and the static pointer s_currentToast. A new toast takes over that pointer and closes
 * the previous one, whose deletion completes while events run, so tests that wait for it combine a
 * weak reference with WaitFor. Long durations such as 100000 keep the timer out of checks on
 * toasts that should stay open.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "shared/dialogs/ToastNotification.h"
#include "testing/gui_test_support.h"

namespace velmor::dialogs {

namespace {

using velmor::testing::RunEventLoopFor;
using velmor::testing::WaitFor;

class ToastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_parent = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(100, 50), wxSize(800, 600));
    m_parent->Show();
  }
  void TearDown() override {
    // Deleting the parent deletes the toasts still over it.
    delete m_parent;
    // Checked after every test of this fixture: a pointer left behind here would dangle into the
    // next test.
    EXPECT_EQ(ToastNotification::s_currentToast, nullptr);
    // Gives events still pending from this test a chance to run before the next one starts.
    RunEventLoopFor(20);
  }
  // Finds the toast's text control among its direct children, or null, so that its colour can be
  // read.
  static wxStaticText* TextOf(wxWindow* toast) {
    for (wxWindow* child : toast->GetChildren())
      if (auto* text = dynamic_cast<wxStaticText*>(child)) return text;
    return nullptr;
  }
  wxFrame* m_parent = nullptr;
};

TEST(ToastPlacement, PartsExample) {
  const wxRect parent(100, 50, 800, 600);
  // The x is centred with integer division: 100 + (800 - 201) / 2 = 100 + 299 = 399. Top lies 100
  // below the parent's upper edge: 50 + 100 = 150.
  EXPECT_EQ(ToastNotification::PlaceOver(parent, wxSize(201, 37), ToastPosition::Top), wxPoint(399, 150));
  // Bottom leaves a gap of 80 under the toast: 50 + 600 - 37 - 80 = 533.
  EXPECT_EQ(ToastNotification::PlaceOver(parent, wxSize(201, 37), ToastPosition::Bottom), wxPoint(399, 533));
  // A value outside the enumeration is placed like Bottom.
  EXPECT_EQ(ToastNotification::PlaceOver(parent, wxSize(201, 37), static_cast<ToastPosition>(7)), wxPoint(399, 533));
  // Wider than the parent: the division truncates toward zero.
  EXPECT_EQ(ToastNotification::PlaceOver(wxRect(0, 0, 100, 100), wxSize(201, 37), ToastPosition::Top).x, -50);
}

TEST_F(ToastTest, PlacedOverTheParent) {
  auto* top =
      new ToastNotification(m_parent, "Dictionary data is ready", ToastPosition::Top, 100000, MessageType::Info);
  const wxSize size = top->GetSize();
  EXPECT_TRUE(top->IsShown());
  // The toast's size depends on the font in use, so the expected x is worked out from the measured
  // width.
  EXPECT_EQ(top->GetPosition(), wxPoint(100 + (800 - size.x) / 2, 150));
  EXPECT_TRUE(top->HasFlag(wxSTAY_ON_TOP));
  EXPECT_TRUE(top->HasFlag(wxFRAME_NO_TASKBAR));

  auto* bottom = new ToastNotification(m_parent, "Copied", ToastPosition::Bottom, 100000, MessageType::Info);
  const wxSize bottomSize = bottom->GetSize();
  EXPECT_EQ(bottom->GetPosition(), wxPoint(100 + (800 - bottomSize.x) / 2, 50 + 600 - bottomSize.y - 80));
}

TEST_F(ToastTest, ColoursUnderTheLightAppearance) {
  ASSERT_FALSE(wxSystemSettings::GetAppearance().IsDark());
  // Derived from the system's window colour, slightly darkened since 100 would leave it unchanged,
  // so no fixed theme colour is assumed.
  const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW).ChangeLightness(95);
  const std::pair<MessageType, wxColour> cases[] = {
      {MessageType::Info, wxColour(139, 64, 0)},
      {MessageType::Error, wxColour(255, 0, 0)},
      {static_cast<MessageType>(2), wxColour(139, 64, 0)},
  };
  // Each pass replaces the toast of the pass before. The out-of-range type 2 gets the Info colour.
  for (const auto& [type, colour] : cases) {
    auto* toast = new ToastNotification(m_parent, "Message", ToastPosition::Top, 100000, type);
    EXPECT_EQ(TextOf(toast)->GetForegroundColour(), colour);
    EXPECT_EQ(toast->GetBackgroundColour(), background);
  }
}

TEST_F(ToastTest, ANewToastReplacesTheOldOne) {
  auto* first = new ToastNotification(m_parent, "Please wait", ToastPosition::Top, 10000000, MessageType::Info);
  // The weak reference turns null when the window is deleted, so the wait below never has to touch
  // a deleted toast.
  wxWeakRef<ToastNotification> firstRef(first);
  EXPECT_EQ(ToastNotification::s_currentToast, first);
  auto* second = new ToastNotification(m_parent, "Done", ToastPosition::Top, 100000, MessageType::Info);
  EXPECT_EQ(ToastNotification::s_currentToast, second);
  EXPECT_TRUE(WaitFor([&] { return !firstRef; }));  // closed and deleted
  // Deleting the old toast must not clear the pointer, which already belongs to the second one.
  EXPECT_EQ(ToastNotification::s_currentToast, second);
}

TEST_F(ToastTest, ALateCloseOfTheOldToastKeepsTheNewOneCurrent) {
  auto* first = new ToastNotification(m_parent, "One", ToastPosition::Top, 100000, MessageType::Info);
  auto* second = new ToastNotification(m_parent, "Two", ToastPosition::Top, 100000, MessageType::Info);
  // A hand-made event is passed straight to the handler of a toast that has already been replaced.
  // No event loop runs in between, so first still exists. OnClose may clear s_currentToast only
  // when it names the closing toast itself.
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, first->GetId());
  close.SetEventObject(first);
  first->OnClose(close);
  EXPECT_EQ(ToastNotification::s_currentToast, second);
}

TEST_F(ToastTest, ClosesItselfWhenItsTimeIsUp) {
  wxWeakRef<ToastNotification> toast(
      new ToastNotification(m_parent, "Short", ToastPosition::Bottom, 50, MessageType::Info));
  // Nothing in the test closes the toast, so its own timer of 50 has to do it.
  EXPECT_TRUE(WaitFor([&] { return !toast; }));
  EXPECT_EQ(ToastNotification::s_currentToast, nullptr);
}

TEST_F(ToastTest, DestroyedWithoutACloseEventLetsGoOfTheReference) {
  auto* toast = new ToastNotification(m_parent, "Gone", ToastPosition::Top, 100000, MessageType::Info);
  EXPECT_EQ(ToastNotification::s_currentToast, toast);
  // A plain delete sends no close event, so the pointer has to be cleared on destruction and not
  // in OnClose alone.
  delete toast;
  EXPECT_EQ(ToastNotification::s_currentToast, nullptr);

  // A toast that goes down with its parent window.
  auto* other = new wxFrame(nullptr, wxID_ANY, "Other", wxPoint(0, 0), wxSize(400, 300));
  other->Show();
  new ToastNotification(other, "Child", ToastPosition::Top, 100000, MessageType::Info);
  delete other;
  EXPECT_EQ(ToastNotification::s_currentToast, nullptr);
}

TEST_F(ToastTest, NonPositiveDurationClosesAtOnce) {
  // A duration of 0 must still end in deletion instead of leaving the toast up for good.
  wxWeakRef<ToastNotification> toast(new ToastNotification(m_parent, "Zero", ToastPosition::Top, 0, MessageType::Info));
  EXPECT_TRUE(WaitFor([&] { return !toast; }));
}

}  // namespace

}  // namespace velmor::dialogs
