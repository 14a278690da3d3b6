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
#include "ime/controller/Prediction.h"
#include "ime/controller/Replacement.h"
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
  void setCandidates(const std::vector<Prediction>& predictions, Point topLeft, double inputLineHeight);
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
  // The preselection, given how each candidate of the page may replace the
  // typed word (one answer per candidate of the page, in order): the first
  // candidate that is the typed word or its shortcut's word, or that
  // completes or corrects it and scores 6.0 or more; else a page's only
  // candidate when it may replace the typed word at all.
  void matchTypedStringWithCandidate(const std::vector<Replacement>& kinds);
  void deleteItemFromCandidates(const Candidate& itemToDelete);
  // The top-left point that keeps the window's current frame on its screen.
  Point transformTopLeft(Point originalTopLeft) const;
  AppTheme getCurrentTheme() const;

  bool isVisible() const { return m_visible; }
  bool hasNext() const { return m_hasNext; }
  int curPage() const { return m_curPage; }
  // A page change: reloads the page and clears the selection.
  void setCurPage(int page);
  int selectedIndex() const { return m_selectedIndex; }
  // Selects a position on the page as the user's choice.
  void selectIndex(int index);
  bool userSelected() const { return m_userSelected; }
  const std::vector<Candidate>& candidateItems() const { return m_candidateItems; }
  // The number of candidates on the current page.
  int currentPageCount() const;
  const CandidatePageView& view() const { return m_view; }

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

  CandidateSurface& m_surface;
  const Screens& m_screens;
  Shell& m_shell;
  const PreferencesManager& m_preferences;

  bool m_hasNext = false;
  std::vector<Candidate> m_candidateItems;
  bool m_userSelected = true;
  int m_selectedIndex = -1;
  int m_curPage = 0;
  bool m_visible = false;
  CandidatePageView m_view;
  CandidatePageView m_shown;  // what the surface was last given
  // Tasks queued on the main loop hold this weakly: they do nothing once the
  // window is gone.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace velmor::ime
