#include "ime/controller/CandidateWindow.h"

#include <algorithm>
#include <iostream>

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
    : surface_(surface), screens_(screens), shell_(shell), preferences_(preferences) {}

void CandidateWindow::publish() {
  if (view_ == shown_) return;
  shown_ = view_;
  surface_.update(view_);
}

void CandidateWindow::setSelection(int index, bool byUser) {
  selectedIndex_ = index;
  view_.selection = index;
  userSelected_ = byUser;
}

void CandidateWindow::setCandidates(const std::vector<PredictionResult>& predictions, Point topLeft,
                                    double inputLineHeight) {
  candidateItems_.clear();
  for (const PredictionResult& p : predictions) {
    if (!(p.isEmoji && !includeEmojis))
      candidateItems_.push_back(
          {p.word, p.annotation, p.userWord ? CandidateSource::userdb : CandidateSource::bundled, p.finalScore});
    if (static_cast<int>(candidateItems_.size()) >= kMaxCandidates) break;
  }
  // Nothing left once the emoji are left out: no empty window on screen.
  if (candidateItems_.empty()) {
    hideCandidates();
    return;
  }
  CandidatePageView measured;
  measured.theme = getCurrentTheme();
  measured.candidates = candidatesForPage(1);
  measured.hasNext = static_cast<int>(candidateItems_.size()) > kPageSize;
  const double h = surface_.fittingSize(measured).height;
  LogDebug([&] { return "Approximate frame height: " + std::to_string(h); }, "SetCandidates");

  double x = topLeft.x, y = topLeft.y;
  if (h > 0) {
    if (const std::optional<Screen> screen = ScreenFromPoint(screens_, {x, y})) {
      if (screen->visibleFrame.minY() > y - h) {
        y = y + h + 1.5 * inputLineHeight;
        LogDebug([&] {
          return "Candidate Window would go off bottom of screen. Positioning above at " + std::to_string(y) + ".";
        });
      }
    }
  }
  setCurPage(0);
  view_.candidates.clear();
  view_.selection = -1;
  view_.hasNext = false;
  view_.hasPrev = false;
  view_.theme = getCurrentTheme();
  publish();
  surface_.setTopLeft({x, y});
  surface_.orderFront();
  visible_ = true;
  setCurPage(1);
}

std::vector<Candidate> CandidateWindow::candidatesForPage(int page) const {
  const std::size_t start = static_cast<std::size_t>(std::max(page - 1, 0)) * kPageSize;
  if (start >= candidateItems_.size()) return {};
  const std::size_t end = std::min(start + kPageSize, candidateItems_.size());
  return {candidateItems_.begin() + static_cast<std::ptrdiff_t>(start),
          candidateItems_.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::vector<Candidate> CandidateWindow::candidatesForCurPage() {
  if (curPage_ <= 0) return {};
  const std::size_t start = static_cast<std::size_t>(curPage_ - 1) * kPageSize;
  if (start >= candidateItems_.size()) return {};
  hasNext_ = start + kPageSize < candidateItems_.size();
  return candidatesForPage(curPage_);
}

int CandidateWindow::currentPageCount() const {
  return curPage_ > 0 ? static_cast<int>(candidatesForPage(curPage_).size()) : 0;
}

void CandidateWindow::setCurPage(int page) {
  if (page == curPage_) return;
  curPage_ = page;
  LogDebug([&] {
    return "page changed to " + std::to_string(page) + ". loading a new set of " + std::to_string(kPageSize) +
           " candidates";
  });
  setSelection(-1, true);
  view_.candidates = candidatesForCurPage();
  view_.hasNext = hasNext_;
  view_.hasPrev = curPage_ >= 2;
  view_.theme = getCurrentTheme();
  publish();
}

void CandidateWindow::selectIndex(int index) {
  setSelection(index, true);
  publish();
}

void CandidateWindow::clearCandidates() {
  candidateItems_.clear();
  setSelection(-1, true);
  setCurPage(0);
  hasNext_ = false;
  publish();
}

void CandidateWindow::hideCandidates() {
  setSelection(-1, true);
  setCurPage(0);
  publish();
  if (visible_) surface_.orderOut();
  visible_ = false;
}

void CandidateWindow::selectNextCandidate() {
  LogDebug([&] { return "Next Candidate when " + PageState(selectedIndex_, curPage_, hasNext_); });
  if (selectedIndex_ < currentPageCount() - 1) {
    setSelection(selectedIndex_ + 1, true);
  } else if (hasNext_) {
    setCurPage(curPage_ + 1);
    setSelection(0, true);
  }
  publish();
  LogDebug([&] { return "   newValues : " + PageState(selectedIndex_, curPage_, hasNext_); });
}

void CandidateWindow::selectPreviousCandidate() {
  LogDebug([&] { return "Previous Candidate when " + PageState(selectedIndex_, curPage_, hasNext_); });
  if (selectedIndex_ > 0) {
    setSelection(selectedIndex_ - 1, true);
  } else if (selectedIndex_ == 0) {
    if (curPage_ <= 1) {
      setSelection(-1, true);
    } else {
      setCurPage(curPage_ - 1);
      setSelection(currentPageCount() - 1, true);
    }
  }
  publish();
  LogDebug([&] { return "   newValues : " + PageState(selectedIndex_, curPage_, hasNext_); });
}

std::optional<Candidate> CandidateWindow::selectedCandidate() const {
  if (selectedIndex_ < 0 || selectedIndex_ >= kPageSize || curPage_ < 1) return std::nullopt;
  const std::size_t position = static_cast<std::size_t>(curPage_ - 1) * kPageSize + selectedIndex_;
  if (position >= candidateItems_.size()) return std::nullopt;
  if (DebugLogging()) {
    std::cout << "Selected Index: " << position << " of";
    for (const Candidate& c : candidateItems_) std::cout << ' ' << Utf8(c.text);
    std::cout << std::endl;
  }
  return candidateItems_[position];
}

void CandidateWindow::matchTypedStringWithCandidate(std::u16string_view typed) {
  const std::vector<Candidate> page = candidatesForPage(curPage_);
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i].text == typed || page[i].score >= 6.0f) {
      setSelection(static_cast<int>(i), false);
      break;
    }
  }
  if (selectedIndex_ < 0 && page.size() == 1) setSelection(0, false);
  publish();
}

void CandidateWindow::deleteItemFromCandidates(const Candidate& itemToDelete) {
  std::erase(candidateItems_, itemToDelete);
  setSelection(-1, true);
  if (!candidateItems_.empty()) {
    std::vector<Candidate> page = candidatesForCurPage();
    if (page.empty() && curPage_ > 0) {
      setCurPage(curPage_ - 1);
    } else {
      view_.candidates = std::move(page);
      view_.hasNext = hasNext_;
    }
    publish();
  } else {
    setCurPage(0);
    hideCandidates();
  }
}

Point CandidateWindow::transformTopLeft(Point originalTopLeft) const {
  const std::optional<Screen> screen = ScreenFromPoint(screens_, originalTopLeft);
  if (!screen) return originalTopLeft;
  const Rect window = surface_.frame();
  Point p = originalTopLeft;
  if (p.x + window.size.width > screen->frame.maxX() - 6) p.x = screen->frame.maxX() - window.size.width - 6;
  if (p.y - window.size.height < screen->frame.minY() + 6) p.y = screen->frame.minY() + window.size.height + 6;
  return p;
}

AppTheme CandidateWindow::getCurrentTheme() const { return preferences_.appTheme(); }

void CandidateWindow::keepOnScreen() {
  const Rect window = surface_.frame();
  const Point current{window.minX(), window.maxY()};
  const Point corrected = transformTopLeft(current);
  if (!(corrected == current)) surface_.setTopLeft(corrected);
}

void CandidateWindow::windowDidMove() {
  shell_.postToMainLoop([this, alive = std::weak_ptr<int>(alive_)] {
    if (alive.lock()) keepOnScreen();
  });
}

void CandidateWindow::windowDidResize() { keepOnScreen(); }

void CandidateWindow::previousPageTapped() { setCurPage(std::max(curPage_, 2) - 1); }

void CandidateWindow::nextPageTapped() {
  if (hasNext_) setCurPage(curPage_ + 1);
}

}  // namespace velmor::ime
