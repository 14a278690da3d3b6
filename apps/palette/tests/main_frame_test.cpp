// The palette window: the categories in the list and the grid, the status
// bar and preview of a selected cell, the grid's sizing, composing with
// double-clicks, Copy and Delete, and a screenshot of the Tamil category.
#include <wx/bmpbuttn.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>

#include "apps/palette/model/CategoryStore.h"
#include "apps/palette/tests/palette_test_support.h"
#include "apps/palette/window/CharacterDisplay.h"
#include "shared/dialogs/ToastNotification.h"
#include "testing/test_support.h"
#include "testing/window_fit.h"

namespace velmor::palette {

namespace {

using namespace velmor::palette::testing;
using velmor::testing::RunEventLoopFor;
using velmor::testing::WaitFor;

// The window is opened by each test and not in a SetUp, so that a test can first store categories
// for the window to read at its start.
class PaletteWindow : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so a window does not stay open into the next test. The pointer
  // is null if the test ended before ShowPalette.
  void TearDown() override {
    if (m_frame) ClosePalette(m_frame);
  }
  MainFrame* m_frame = nullptr;
};

TEST_F(PaletteWindow, StartsOnTheFirstCategoryWithNothingToCopy) {
  // A custom category stored before the start follows the built-in ones.
  wxString error;
  // Must come before ShowPalette, because the stored categories are read when the window starts.
  ASSERT_TRUE(CategoryStore().Save(
      {UnicodeCategory{UnicodeString("Mine"), UnicodeString(std::u32string(U"\u0B95\u0B99")), true}}, &error));
  m_frame = ShowPalette();
  EXPECT_EQ(m_frame->GetTitle(), "Velmor Character Palette");
  const std::vector<wxString> titles = {
      "Tamil Signs & Numbers", "Commonly Used Symbols", "Tamil Supplement", "Tamili & Brahmi", "Grantha", "Mine"};
  EXPECT_EQ(ListTitles(m_frame), titles);
  EXPECT_EQ(SelectedCategory(m_frame), 0);
  EXPECT_EQ(m_frame->grid()->GetNumberRows(), 4);
  // With ten columns, 34 characters fill three rows and four cells of a fourth. Cell (3, 3) is
  // therefore the last filled one and (3, 4) the first empty one.
  EXPECT_EQ(FilledCells(m_frame->grid()), 34);
  EXPECT_EQ(m_frame->grid()->GetCellValue(3, 3), wxString(L"\u0BFA"));
  EXPECT_EQ(m_frame->grid()->GetCellValue(3, 4), "");
  EXPECT_EQ(StatusText(m_frame), "Velmor Character Palette");
  // Both buttons depend on the composed text, which is empty at the start.
  EXPECT_FALSE(m_frame->copyButton()->IsEnabled());
  EXPECT_FALSE(m_frame->deleteButton()->IsEnabled());
  EXPECT_EQ(m_frame->GetMenuBar()->GetMenuLabelText(0), "File");
  EXPECT_EQ(m_frame->GetMenuBar()->GetLabel(MainFrame::ID_AddCustomCharacters), "Add Custom Characters");
  EXPECT_FALSE(m_frame->HasFlag(wxMAXIMIZE_BOX));
}

// The window fits a 1366x768 screen; at its smallest size the categories,
// the selected character, the composed text with its buttons and every
// column of the grid are in view, whole and clear of each other.
TEST_F(PaletteWindow, FitsASmallScreenAndKeepsItsControlsAtTheSmallestSize) {
  m_frame = ShowPalette();
  EXPECT_TRUE(velmor::testing::FitsASmallScreen(m_frame));
  velmor::testing::ShrinkToSmallest(m_frame);
  // A selected character and some composed text put content into the preview and the text field,
  // so they are checked in use and not empty.
  SelectCell(m_frame, 0, 1);
  m_frame->composeText()->SetValue(wxString::FromUTF8("க்ஷ"));
  RunEventLoopFor(200);
  EXPECT_TRUE(velmor::testing::ControlsInViewAndApart(m_frame, {{"categories", m_frame->categoryList()},
                                                                {"character", m_frame->characterDisplay()},
                                                                {"composed text", m_frame->composeText()},
                                                                {"Delete", m_frame->deleteButton()},
                                                                {"Copy", m_frame->copyButton()},
                                                                {"grid", m_frame->grid()}}));
  wxGrid* grid = m_frame->grid();
  // All columns together are no wider than the visible part of the grid, so none has to be
  // scrolled to from the side.
  EXPECT_LE(grid->GetNumberCols() * grid->GetColSize(0), grid->GetClientSize().x);
  EXPECT_GE(grid->GetColSize(0), 24);
  // At least two whole rows stay visible below each other.
  EXPECT_GE(grid->GetClientSize().y, 2 * grid->GetRowSize(0));
  EXPECT_GE(m_frame->categoryList()->GetSize().y, 100);
  velmor::testing::SaveScreenshot(m_frame, "PaletteWindow.SmallestSize");
}

TEST_F(PaletteWindow, EachCategoryFillsItsRows) {
  // A hand-edited file may hold a category without characters.
  wxString error;
  ASSERT_TRUE(CategoryStore().Save({UnicodeCategory{UnicodeString("Empty"), UnicodeString(), true}}, &error));
  m_frame = ShowPalette();
  // What one row of the category list should put into the grid: the number of grid rows, of filled
  // cells, and the text of the first cell.
  struct Expected {
    long row;
    int rows, cells;
    const wchar_t* first;
  };
  // The rows follow from ten characters to a line, rounded up: 114 need 12 rows, 83 need 9, 51
  // need 6 and 34 need 4. The order makes the grid shrink step by step down to no rows and then
  // grow again, so both removing and adding rows are covered.
  const Expected expected[] = {
      {3, 12, 114, L"\U00011000"},
      {4, 9, 83, L"\U00011300"},
      {1, 6, 51, L"\u20AC"},
      {2, 6, 51, L"\U00011FC0"},
      {5, 0, 0, L""},
      {0, 4, 34, L"\u0BBE"},
  };
  for (const auto& category : expected) {
    SCOPED_TRACE(category.row);
    SelectCategory(m_frame, category.row);
    EXPECT_EQ(m_frame->grid()->GetNumberRows(), category.rows);
    EXPECT_EQ(FilledCells(m_frame->grid()), category.cells);
    // The empty category has no rows at all, so there is no cell (0, 0) to read.
    if (category.rows > 0) {
      EXPECT_EQ(m_frame->grid()->GetCellValue(0, 0), wxString(category.first));
    }
  }
  // The last row of the longest category can be scrolled into view: the
  // grid ends inside its panel.
  SelectCategory(m_frame, 3);
  // Character 114 is in row 11, column 3, counted from 0: 11 * 10 + 3 = 113.
  m_frame->grid()->MakeCellVisible(11, 3);
  RunEventLoopFor(50);
  // GetBottom is the last pixel inside the rectangle, so the largest value allowed is the panel's
  // height less one.
  EXPECT_LE(m_frame->grid()->GetRect().GetBottom(), m_frame->gridPanel()->GetClientSize().y - 1);
  EXPECT_LE(m_frame->grid()->GetRect().GetRight(), m_frame->gridPanel()->GetClientSize().x - 1);
  // CellToRect does not take scrolling into account; CalcScrolledPosition turns its result into a
  // position in the visible window, which can be compared with the window's height.
  const wxRect lastCell = m_frame->grid()->CellToRect(11, 3);
  EXPECT_LE(m_frame->grid()->CalcScrolledPosition(lastCell.GetBottomRight()).y,
            m_frame->grid()->GetGridWindow()->GetClientSize().y);

  SelectCategory(m_frame, 1);
  // The arrow and its variation selector share one cell, so the characters after them are not
  // pushed along by one.
  EXPECT_EQ(m_frame->grid()->GetCellValue(1, 9), wxString(L"\u27A1\uFE0E"));
  // The last of the 51 characters, alone in the sixth row.
  EXPECT_EQ(m_frame->grid()->GetCellValue(5, 0), wxString(L"\u25CC"));
}

TEST_F(PaletteWindow, TheStatusBarNamesTheSelectedCellsFirstCodePoint) {
  m_frame = ShowPalette();
  struct Case {
    long category;
    int row, col;
    const char* status;
    const wchar_t* preview;
  };
  // The arrow's cell holds two code points: the status bar names the first, while the preview gets
  // both. The empty cell comes last, after a named one, so it shows that both are cleared and not
  // left as they were.
  const Case cases[] = {
      {0, 0, 0, "U+0BBE : TAMIL VOWEL SIGN AA", L"\u0BBE"},
      {2, 0, 0, "U+11FC0 : TAMIL FRACTION ONE THREE-HUNDRED-AND-TWENTIETH", L"\U00011FC0"},
      {1, 1, 9, "U+27A1 : BLACK RIGHTWARDS ARROW", L"\u27A1\uFE0E"},
      {4, 8, 2, "U+11374 : COMBINING GRANTHA LETTER PA", L"\U00011374"},  // the last cell of Grantha
      {0, 3, 5, "", L""},                                                 // an empty cell
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // The category goes first, since it decides what the cell holds; the status text changes only
    // when the cell is selected.
    SelectCategory(m_frame, c.category);
    SelectCell(m_frame, c.row, c.col);
    EXPECT_EQ(StatusText(m_frame), c.status);
    EXPECT_EQ(m_frame->characterDisplay()->character(), wxString(c.preview));
  }
}

TEST_F(PaletteWindow, AnotherCategoryPreviewsTheSameGridPosition) {
  m_frame = ShowPalette();
  SelectCell(m_frame, 0, 2);
  EXPECT_EQ(m_frame->characterDisplay()->character(), wxString(L"\u0BC0"));
  const wxString status = StatusText(m_frame);
  // The preview moves on to the new category's cell at row 0, column 2, without a click in the
  // grid.
  SelectCategory(m_frame, 4);
  EXPECT_EQ(m_frame->characterDisplay()->character(), wxString(L"\U00011302"));
  EXPECT_EQ(StatusText(m_frame), status);  // a category change leaves the status bar
  // Grantha's ninth row has only three filled cells, so this one exists but is empty. Its row 8 is
  // past the end of the first category, which has rows 0 to 3.
  SelectCell(m_frame, 8, 4);
  SelectCategory(m_frame, 0);  // that position lies outside the four rows
  EXPECT_EQ(m_frame->characterDisplay()->character(), "");
}

TEST_F(PaletteWindow, AShorterCategoryLeavesTheStatusBarOnTheSelectedCharacter) {
  // Removing rows moves the grid's cursor; the status bar still names what
  // the user selected, not the old category's character at the new cursor.
  wxString error;
  // Twelve characters: ten fill the first row and two begin the second.
  ASSERT_TRUE(CategoryStore().Save({UnicodeCategory{UnicodeString("Two rows"),
                                                    UnicodeString(std::u32string(U"\u0B95\u0B99\u0B9A\u0B9E\u0B9F"
                                                                                 U"\u0BA3\u0BA4\u0BA8\u0BAA\u0BAE"
                                                                                 U"\u0BAF\u0BB0")),
                                                    true}},
                                   &error));
  m_frame = ShowPalette();
  SelectCategory(m_frame, 3);  // Tamili & Brahmi: twelve rows
  // Row 10 exists here but not in the category chosen next, so the grid has to move its cursor
  // when the rows are removed.
  SelectCell(m_frame, 10, 0);
  const wxString selected = StatusText(m_frame);
  ASSERT_EQ(selected, "U+11068 : BRAHMI DIGIT TWO");
  SelectCategory(m_frame, 5);
  EXPECT_EQ(m_frame->grid()->GetNumberRows(), 2);
  // The cursor's move must not be taken for a selection by the user.
  EXPECT_EQ(StatusText(m_frame), selected);
  EXPECT_EQ(m_frame->characterDisplay()->character(), "");  // row 10 lies outside the two rows
  // A real selection in the new category updates the status bar again; column 1 of the second row
  // is the twelfth character.
  SelectCell(m_frame, 1, 1);
  EXPECT_EQ(StatusText(m_frame), "U+0BB0 : TAMIL LETTER RA");
}

TEST_F(PaletteWindow, CellsAndTheirFontFollowTheGridsWidth) {
  m_frame = ShowPalette();
  wxGrid* grid = m_frame->grid();
  // Brings the visible part of the grid to an exact width by changing the frame by the difference.
  // If the grid is 500 wide and 455 is wanted, the frame becomes 45 narrower. This relies on the
  // grid taking up the whole change in width.
  const auto widen = [&](int gridClientWidth) {
    const wxSize client = m_frame->GetClientSize();
    velmor::testing::SetClientSizeAndWait(m_frame, wxSize(client.x + gridClientWidth - grid->GetClientSize().x, 900));
    // The new layout may arrive some time after the resize. A timeout is not reported here; the
    // ASSERT after the call to widen catches it.
    WaitFor([&] { return grid->GetClientSize().x == gridClientWidth; });
    RunEventLoopFor(100);
  };
  struct Case {
    int width, side, points;
  };
  // The side is a tenth of the width and the font size half the side, both rounded down: 455 gives
  // 45 and 22, 613 gives 61 and 30.
  for (const Case c : {Case{455, 45, 22}, Case{400, 40, 20}, Case{613, 61, 30}}) {
    SCOPED_TRACE(c.width);
    widen(c.width);
    ASSERT_EQ(grid->GetClientSize().x, c.width);
    // Columns and rows are checked against the same number, so the cells are square.
    for (int col = 0; col < grid->GetNumberCols(); ++col) EXPECT_EQ(grid->GetColSize(col), c.side);
    for (int row = 0; row < grid->GetNumberRows(); ++row) EXPECT_EQ(grid->GetRowSize(row), c.side);
    EXPECT_EQ(grid->GetDefaultCellFont().GetPointSize(), c.points);
    EXPECT_EQ(grid->GetDefaultCellFont().GetFaceName(), "Zemqa Brelquine");
  }
}

TEST_F(PaletteWindow, DoubleClicksComposeAndCopyPutsTheTextOnTheClipboard) {
  m_frame = ShowPalette();
  // The text is built in the order of the clicks, not of the cells: (0, 0), then (1, 1), then (0,
  // 1). Each double click appends what its cell holds.
  DoubleClickCell(m_frame, 0, 0);
  DoubleClickCell(m_frame, 3, 9);  // an empty cell adds nothing
  DoubleClickCell(m_frame, 1, 1);
  DoubleClickCell(m_frame, 0, 1);
  const wxString composed(L"\u0BBE\u0BCD\u0BBF");
  // The last double click is handled when the toolkit gets to it, later on
  // a busy machine.
  WaitFor([&] { return m_frame->composeText()->GetValue() == composed; });
  ASSERT_EQ(m_frame->composeText()->GetValue(), composed);
  EXPECT_TRUE(m_frame->copyButton()->IsEnabled());
  EXPECT_TRUE(m_frame->deleteButton()->IsEnabled());

  velmor::testing::ClickOn(m_frame->copyButton());
  // The clipboard must be open before GetData and is closed right after, so that other code can
  // use it again.
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTextDataObject copied;
  EXPECT_TRUE(wxTheClipboard->GetData(copied));
  wxTheClipboard->Close();
  EXPECT_EQ(copied.GetText(), composed);
  dialogs::ToastNotification* toast = dialogs::ToastNotification::s_currentToast;
  // Without this stop, a missing toast would mean a null pointer in the loop over its children.
  ASSERT_NE(toast, nullptr);
  wxString shown;
  for (wxWindow* child : toast->GetChildren())
    if (auto* text = dynamic_cast<wxStaticText*>(child)) shown = text->GetLabel();
  EXPECT_EQ(shown, "'" + composed + "' copied to clipboard");
  // The toast's lower edge lies 80 pixels above the frame's, give or take one. With the frame's
  // last pixel row at 699, the toast's is at 619: 619 + 1 + 80 - 699 - 1 = 0.
  EXPECT_LT(std::abs(toast->GetRect().GetBottom() + 1 + 80 - m_frame->GetRect().GetBottom() - 1), 2);
  velmor::testing::SaveScreenScreenshot();

  velmor::testing::ClickOn(m_frame->deleteButton());
  // One click on Delete removes all three characters, not just the last.
  EXPECT_EQ(m_frame->composeText()->GetValue(), "");
  EXPECT_FALSE(m_frame->copyButton()->IsEnabled());
  EXPECT_FALSE(m_frame->deleteButton()->IsEnabled());
}

TEST_F(PaletteWindow, TypingIntoTheComposeFieldEnablesCopyAndDelete) {
  m_frame = ShowPalette();
  // Text from the keyboard has to switch the buttons on just as a double click in the grid does.
  velmor::testing::TypeText(m_frame->composeText(), "a");
  EXPECT_EQ(m_frame->composeText()->GetValue(), "a");
  EXPECT_TRUE(m_frame->copyButton()->IsEnabled());
  EXPECT_TRUE(m_frame->deleteButton()->IsEnabled());
  // Taking away the only character empties the field, which must disable both buttons again
  // without a click on Delete.
  velmor::testing::PressKey(m_frame->composeText(), WXK_BACK);
  EXPECT_EQ(m_frame->composeText()->GetValue(), "");
  EXPECT_FALSE(m_frame->copyButton()->IsEnabled());
  EXPECT_FALSE(m_frame->deleteButton()->IsEnabled());
}

TEST_F(PaletteWindow, ScreenshotOfTheTamilCategory) {
  m_frame = ShowPalette();
  m_frame->SetClientSize(760, 560);
  RunEventLoopFor(100);
  // The two double clicks put text into the compose field for the picture; the selection after
  // them returns to the first cell, so that preview and status bar show it.
  DoubleClickCell(m_frame, 2, 3);
  DoubleClickCell(m_frame, 0, 2);
  SelectCell(m_frame, 2, 3);
  // The status bar may catch up later than the click, so the picture waits for it. The current
  // text is printed if it never arrives.
  EXPECT_TRUE(WaitFor([&] { return StatusText(m_frame) == "U+0BF0 : TAMIL NUMBER TEN"; })) << StatusText(m_frame);
  velmor::testing::SaveScreenshot(m_frame);
  for (const long category : {1, 2, 3, 4}) {
    SelectCategory(m_frame, category);
    RunEventLoopFor(200);
    velmor::testing::SaveScreenshot(m_frame, "PaletteWindow.Category" + std::to_string(category));
  }
  SelectCategory(m_frame, 3);
  // Scrolls to the end of the longest category, which the pictures taken from the top do not show.
  m_frame->grid()->MakeCellVisible(11, 3);
  RunEventLoopFor(200);
  velmor::testing::SaveScreenshot(m_frame, "PaletteWindow.Category3LastRow");
}

// Not part of the fixture, so it has to close its own window at the end.
TEST(PaletteWithoutNames, EveryNameReadsUnknownAfterOneLoggedLine) {
  const auto empty = velmor::testing::MakeTempDir("no-resources");
  // Copied into a string, because the memory behind getenv's pointer may change with the setenv
  // below. The variable must be set beforehand.
  const std::string saved = std::getenv("VELMOR_RESOURCES_DIR");
  // Has to happen before the window opens, as the names are looked for during the start. An empty
  // folder makes that search fail.
  setenv("VELMOR_RESOURCES_DIR", empty.c_str(), 1);
  wxLog::SetLogLevel(wxLOG_Info);  // as the program runs
  // Collects what is written to descriptor 2, the standard error stream, until Finish is called.
  velmor::testing::CaptureFd errors(2);
  MainFrame* frame = ShowPalette();
  const std::string logged = errors.Finish();
  // The real folder is back before the cell is selected below, yet the name still reads Unknown:
  // the names are not looked for a second time.
  setenv("VELMOR_RESOURCES_DIR", saved.c_str(), 1);
  wxLog::SetLogLevel(wxLOG_Max);
  EXPECT_NE(logged.find("Resource not found: unicode_names.dat.z"), std::string::npos) << logged;
  // One line break in all means that the failure is told once and that the start writes nothing
  // else to the error stream.
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  SelectCell(frame, 0, 0);
  // Only the name is lost; the code point is still shown.
  EXPECT_EQ(StatusText(frame), "U+0BBE : Unknown");
  ClosePalette(frame);
}

}  // namespace

}  // namespace velmor::palette
