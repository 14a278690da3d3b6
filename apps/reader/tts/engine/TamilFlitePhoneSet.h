// The Tamil phone set (TamilPhoneSet.h) in flite's own form, for the text
// analysis's "phoneset" feature: name "us", 59 phones with their eight
// articulatory features, silence "SIL".
#pragma once

#include "apps/reader/tts/engine/FliteApi.h"

namespace velmor::tts {

// Built once per process and never freed (like flite's own phone sets).
const cst_phoneset* TamilFlitePhoneSet();

}  // namespace velmor::tts
