/*
 * Changes to the list, page or selection are written into m_view first, and publish() hands that
 * view to the surface only when it differs from the one last given. Pages normally load through
 * setCurPage, which clears the selection, cuts the page out of m_candidateItems and refreshes the
 * arrows; page 0 means that no page is shown. setSelection draws nothing itself, so its callers
 * must publish afterwards. Placement is separate: setCandidates picks the first position, and the
 * move and resize callbacks push the window back inside its screen.
 */
#include "ime/controller/CandidateWindow.h"

#include <algorithm>

#include "ime/controller/ControllerLog.h"
#include "ime/controller/PreferencesManager.h"
#include "ime/controller/Shell.h"

namespace velmor::ime {
namespace {

std::string PageState(int selectedIndex, int curPage, bool hasNext) {
  return "selectedIndex=" + std::to_string(selectedIndex) + " curPage=" + std::to_string(curPage) +
         " hasNext=" + BoolText(hasNext);
}

}  // namespace

CandidateWindow::CandidateWindow(CandidateSurface& surface, const Screens& screens, Shell& shell,
                                 const PreferencesManager& preferences)
    : m_surface(surface), m_screens(screens), m_shell(shell), m_preferences(preferences) {}

void CandidateWindow::publish() {
  if (m_view == m_shown) return;
  m_shown = m_view;
  m_surface.update(m_view);
}

// Writes the index to both the model and the view so the two cannot drift apart; -1 means nothing
// is selected. Passing false for byUser marks a preselection.
void CandidateWindow::setSelection(int index, bool byUser) {
  m_selectedIndex = index;
  m_view.selection = index;
  m_userSelected = byUser;
}

void CandidateWindow::setCandidates(const std::vector<Prediction>& predictions, Point topLeft, double inputLineHeight) {
  m_candidateItems.clear();
  for (const Prediction& p : predictions) {
    if (!(p.isEmoji && !includeEmojis))
      m_candidateItems.push_back(
          {p.word, p.annotation, p.userWord ? CandidateSource::userdb : CandidateSource::bundled, p.finalScore});
    // Counts the candidates kept, so skipped emoji do not use up places.
    if (static_cast<int>(m_candidateItems.size()) >= kMaxCandidates) break;
  }
  // Nothing left once the emoji are left out: no empty window on screen.
  if (m_candidateItems.empty()) {
    hideCandidates();
    return;
  }
  // Page 1 is measured in a temporary view, because the height is needed before the window is
  // placed and m_view must not change yet.
  CandidatePageView measured;
  measured.theme = getCurrentTheme();
  measured.candidates = candidatesForPage(1);
  measured.hasNext = static_cast<int>(m_candidateItems.size()) > kPageSize;
  const double h = m_surface.fittingSize(measured).height;
  log::Debug(kImeLog, [&] { return "[SetCandidates] Approximate frame height: " + std::to_string(h); });

  double x = topLeft.x, y = topLeft.y;
  if (h > 0) {
    if (const std::optional<Screen> screen = ScreenFromPoint(m_screens, {x, y})) {
      // The window covers y - h to y. With y = 100, h = 150, a line height of 20 and a visible
      // bottom at 0, it would reach down to -50, so its top moves to 100 + 150 + 30 = 280 and its
      // bottom to 130.
      if (screen->visibleFrame.minY() > y - h) {
        y = y + h + 1.5 * inputLineHeight;
        log::Debug(kImeLog, [&] {
          return "Candidate Window would go off bottom of screen. Positioning above at " + std::to_string(y) + ".";
        });
      }
    }
  }
  // setCurPage ignores the page it is already on, so without this step a new list would not
  // replace an old page 1. The view is still emptied by hand, since the call does nothing at page
  // 0 and otherwise copies the old m_hasNext.
  setCurPage(0);
  m_view.candidates.clear();
  m_view.selection = -1;
  m_view.hasNext = false;
  m_view.hasPrev = false;
  m_view.theme = getCurrentTheme();
  publish();
  m_surface.setTopLeft({x, y});
  m_surface.orderFront();
  m_visible = true;
  setCurPage(1);
}

std::vector<Candidate> CandidateWindow::candidatesForPage(int page) const {
  // With seven candidates, page 2 starts at 5 and ends at min(10, 7) = 7, giving two. Pages below
  // 1 are treated as page 1.
  const std::size_t start = static_cast<std::size_t>(std::max(page - 1, 0)) * kPageSize;
  if (start >= m_candidateItems.size()) return {};
  const std::size_t end = std::min(start + kPageSize, m_candidateItems.size());
  return {m_candidateItems.begin() + static_cast<std::ptrdiff_t>(start),
          m_candidateItems.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::vector<Candidate> CandidateWindow::candidatesForCurPage() {
  if (m_curPage <= 0) return {};
  const std::size_t start = static_cast<std::size_t>(m_curPage - 1) * kPageSize;
  if (start >= m_candidateItems.size()) return {};
  // The early returns above leave m_hasNext untouched. With seven candidates it is true on page 1
  // (5 < 7) and false on page 2 (10 < 7).
  m_hasNext = start + kPageSize < m_candidateItems.size();
  return candidatesForPage(m_curPage);
}

int CandidateWindow::currentPageCount() const {
  return m_curPage > 0 ? static_cast<int>(candidatesForPage(m_curPage).size()) : 0;
}

void CandidateWindow::setCurPage(int page) {
  if (page == m_curPage) return;
  m_curPage = page;
  log::Debug(kImeLog, [&] {
    return "page changed to " + std::to_string(page) + ". loading a new set of " + std::to_string(kPageSize) +
           " candidates";
  });
  setSelection(-1, true);
  // Must come before m_hasNext is copied, because this call recomputes it.
  m_view.candidates = candidatesForCurPage();
  m_view.hasNext = m_hasNext;
  m_view.hasPrev = m_curPage >= 2;
  m_view.theme = getCurrentTheme();
  publish();
}

void CandidateWindow::selectIndex(int index) {
  setSelection(index, true);
  publish();
}

void CandidateWindow::clearCandidates() {
  m_candidateItems.clear();
  setSelection(-1, true);
  setCurPage(0);
  m_hasNext = false;
  publish();
}

void CandidateWindow::hideCandidates() {
  // Needed besides setCurPage(0), which returns early and leaves the selection alone when the page
  // is already 0. The list itself is kept.
  setSelection(-1, true);
  setCurPage(0);
  publish();
  if (m_visible) m_surface.orderOut();
  m_visible = false;
}

void CandidateWindow::selectNextCandidate() {
  log::Debug(kImeLog, [&] { return "Next Candidate when " + PageState(m_selectedIndex, m_curPage, m_hasNext); });
  if (m_selectedIndex < currentPageCount() - 1) {
    setSelection(m_selectedIndex + 1, true);
  } else if (m_hasNext) {
    // The page change clears the selection, so the first candidate is selected after it. On the
    // last candidate of the last page nothing moves.
    setCurPage(m_curPage + 1);
    setSelection(0, true);
  }
  publish();
  log::Debug(kImeLog, [&] { return "   newValues : " + PageState(m_selectedIndex, m_curPage, m_hasNext); });
}

void CandidateWindow::selectPreviousCandidate() {
  log::Debug(kImeLog, [&] { return "Previous Candidate when " + PageState(m_selectedIndex, m_curPage, m_hasNext); });
  if (m_selectedIndex > 0) {
    setSelection(m_selectedIndex - 1, true);
  } else if (m_selectedIndex == 0) {
    // Stepping back from the first candidate of page 1 leaves nothing selected; on a later page it
    // goes to the last candidate of the page before.
    if (m_curPage <= 1) {
      setSelection(-1, true);
    } else {
      setCurPage(m_curPage - 1);
      setSelection(currentPageCount() - 1, true);
    }
  }
  publish();
  log::Debug(kImeLog, [&] { return "   newValues : " + PageState(m_selectedIndex, m_curPage, m_hasNext); });
}

std::optional<Candidate> CandidateWindow::selectedCandidate() const {
  if (m_selectedIndex < 0 || m_selectedIndex >= kPageSize || m_curPage < 1) return std::nullopt;
  // The index counts within the page: index 1 on page 2 is position 5 + 1 = 6 in the list.
  const std::size_t position = static_cast<std::size_t>(m_curPage - 1) * kPageSize + m_selectedIndex;
  if (position >= m_candidateItems.size()) return std::nullopt;
  log::Debug(kImeLog, [&] {
    std::string line = "Selected Index: " + std::to_string(position) + " of";
    for (const Candidate& c : m_candidateItems) line += ' ' + Utf8(c.text);
    return line;
  });
  return m_candidateItems[position];
}

void CandidateWindow::matchTypedStringWithCandidate(const std::vector<Replacement>& kinds) {
  const std::vector<Candidate> page = candidatesForPage(m_curPage);
  const auto kindAt = [&](std::size_t i) { return i < kinds.size() ? kinds[i] : Replacement::Nothing; };
  // The first match in list order wins, even if a later one scores higher. Candidates without an
  // entry in kinds count as Nothing.
  for (std::size_t i = 0; i < page.size(); ++i) {
    const Replacement kind = kindAt(i);
    const bool chosen = kind == Replacement::Same || kind == Replacement::Shortcut ||
                        ((kind == Replacement::Completion || kind == Replacement::Correction) && page[i].score >= 6.0f);
    if (chosen) {
      setSelection(static_cast<int>(i), false);
      break;
    }
  }
  // Catches a lone completion or correction scoring below 6.0, which the loop passes over.
  if (m_selectedIndex < 0 && page.size() == 1 && kindAt(0) != Replacement::Nothing) setSelection(0, false);
  publish();
}

void CandidateWindow::deleteItemFromCandidates(const Candidate& itemToDelete) {
  std::erase(m_candidateItems, itemToDelete);
  setSelection(-1, true);
  if (!m_candidateItems.empty()) {
    std::vector<Candidate> page = candidatesForCurPage();
    // Deleting the only candidate of page 2 leaves five, so start 5 is past the end and the page
    // before is loaded.
    if (page.empty() && m_curPage > 0) {
      setCurPage(m_curPage - 1);
    } else {
      m_view.candidates = std::move(page);
      m_view.hasNext = m_hasNext;
    }
    publish();
  } else {
    setCurPage(0);
    hideCandidates();
  }
}

Point CandidateWindow::transformTopLeft(Point originalTopLeft) const {
  const std::optional<Screen> screen = ScreenFromPoint(m_screens, originalTopLeft);
  if (!screen) return originalTopLeft;
  const Rect window = m_surface.frame();
  Point p = originalTopLeft;
  // Keeps 6 units clear of the right edge: with maxX 1000, width 200 and x = 850, x becomes 794. A
  // second pass changes nothing, so the move caused by a correction does not set off another.
  if (p.x + window.size.width > screen->frame.maxX() - 6) p.x = screen->frame.maxX() - window.size.width - 6;
  if (p.y - window.size.height < screen->frame.minY() + 6) p.y = screen->frame.minY() + window.size.height + 6;
  return p;
}

AppTheme CandidateWindow::getCurrentTheme() const { return m_preferences.appTheme(); }

void CandidateWindow::keepOnScreen() {
  const Rect window = m_surface.frame();
  const Point current{window.minX(), window.maxY()};
  const Point corrected = transformTopLeft(current);
  if (!(corrected == current)) m_surface.setTopLeft(corrected);
}

void CandidateWindow::windowDidMove() {
  // The task may run after this object is destroyed, so the weak pointer is checked before any
  // member is touched.
  m_shell.postToMainLoop([this, alive = std::weak_ptr<int>(m_alive)] {
    if (alive.lock()) keepOnScreen();
  });
}

void CandidateWindow::windowDidResize() { keepOnScreen(); }

// On page 1 this gives max(1, 2) - 1 = 1, which setCurPage ignores.
void CandidateWindow::previousPageTapped() { setCurPage(std::max(m_curPage, 2) - 1); }

void CandidateWindow::nextPageTapped() {
  if (m_hasNext) setCurPage(m_curPage + 1);
}

}  // namespace velmor::ime
