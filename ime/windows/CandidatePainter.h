// Draws one laid-out page of the candidate list: the list's rounded
// background, each row's selection background, number, word, annotation and
// separator, the page arrows as vector shapes, and a thin border around it
// all, in a theme's colours.
#pragma once

#include "ime/controller/Candidate.h"
#include "ime/controller/PageGeometry.h"
#include "ime/windows/ThemeColours.h"

class wxGraphicsContext;

namespace velmor::ime {

class CandidateTextMeasurer;

// `layout` is the layout of `page`; `texts` gives the fonts it was measured with.
void PaintCandidatePage(wxGraphicsContext& context, const CandidatePageView& page, const CandidatePageLayout& layout,
                        const ThemeColours& colours, CandidateTextMeasurer& texts);

}  // namespace velmor::ime
