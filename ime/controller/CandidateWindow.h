// The candidate window's model: the one list of candidates shared by every
// controller, its pages of five, the selection within the page, the
// preselection of the best candidate, removal, and where the window goes
// (below the caret, above it when there is no room, kept on its screen). The
// drawing is the CandidateSurface's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ime/controller/Candidate.h"
#include "ime/controller/CandidateSurface.h"
#include "ime/controller/PredictionResult.h"
#include "ime/controller/Screens.h"

namespace velmor::ime {

class PreferencesManager;
class Shell;

class CandidateWindow {
 public:
  static constexpr int kPageSize = 5;
  static constexpr int kMaxCandidates = 7;

  CandidateWindow(CandidateSurface& surface, const Screens& screens, Shell& shell,
                  const PreferencesManager& preferences);

  // Replaces the list (at most seven, emoji left out unless included), places
  // the window's top-left corner near `topLeft` and shows page 1 with no
  // selection.
  void setCandidates(const std::vector<PredictionResult>& predictions, Point topLeft, double inputLineHeight);
  // Page p (from 1) of the list; changes nothing.
  std::vector<Candidate> candidatesForPage(int page) const;
  // The current page's candidates; recomputes hasNext.
  std::vector<Candidate> candidatesForCurPage();
  void clearCandidates();
  void hideCandidates();
  void selectNextCandidate();
  void selectPreviousCandidate();
  // The selected candidate of the current page; none when nothing is
  // selected or the position lies outside the list.
  std::optional<Candidate> selectedCandidate() const;
  // The preselection: the first candidate of the page equal to `typed` or
  // scoring 6.0 or more, else a page's only candidate.
  void matchTypedStringWithCandidate(std::u16string_view typed);
  void deleteItemFromCandidates(const Candidate& itemToDelete);
  // The top-left point that keeps the window's current frame on its screen.
  Point transformTopLeft(Point originalTopLeft) const;
  AppTheme getCurrentTheme() const;

  bool isVisible() const { return visible_; }
  bool hasNext() const { return hasNext_; }
  int curPage() const { return curPage_; }
  // A page change: reloads the page and clears the selection.
  void setCurPage(int page);
  int selectedIndex() const { return selectedIndex_; }
  // Selects a position on the page as the user's choice.
  void selectIndex(int index);
  bool userSelected() const { return userSelected_; }
  const std::vector<Candidate>& candidateItems() const { return candidateItems_; }
  // The number of candidates on the current page.
  int currentPageCount() const;
  const CandidatePageView& view() const { return view_; }

  bool showVertical = false;
  bool includeEmojis = true;

  // Callbacks of the surface.
  void windowDidMove();    // corrected on the next turn of the main loop
  void windowDidResize();  // corrected at once
  void previousPageTapped();
  void nextPageTapped();

 private:
  void keepOnScreen();
  void setSelection(int index, bool byUser);
  void publish();

  CandidateSurface& surface_;
  const Screens& screens_;
  Shell& shell_;
  const PreferencesManager& preferences_;

  bool hasNext_ = false;
  std::vector<Candidate> candidateItems_;
  bool userSelected_ = true;
  int selectedIndex_ = -1;
  int curPage_ = 0;
  bool visible_ = false;
  CandidatePageView view_;
  CandidatePageView shown_;  // what the surface was last given
  // Tasks queued on the main loop hold this weakly: they do nothing once the
  // window is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace velmor::ime
