// The full-context label of one phone segment, as the HTS voice reads it:
//
// "p2^p1-c+n1=n2@a_b/A:.._.._../B:..-..-..@..-..&..-..#..-..$..-..!..-..;..-..|v
//  /C:..+..+../D:.._../E:..+..@..+..&..+..#..+../F:.._../G:.._..
//  /H:..=..^..=..|NONE/I:..=../J:..+..-.."
//
// with the two previous, the current and the two next phones; the position
// in the syllable; the previous, current and next syllable; the previous,
// current and next word; the previous, current and next phrase; and the
// utterance's totals of syllables, words and phrases. A segment named "SIL"
// gets the pause form, whose fields are "xx" except the phones, the previous
// syllable and the totals. Absent neighbours and zero distances print "xx".
#pragma once

#include <string>
#include <vector>

#include "apps/reader/tts/engine/FliteApi.h"

namespace velmor::tts {

inline constexpr size_t kHtsLabelBufferSize = 1024;

// Writes the segment's label, NUL-terminated, into a buffer of
// kHtsLabelBufferSize bytes (a longer label would be cut; the phone names
// keep every label far below that).
void create_label(const cst_item* segment, char* label);

// The same as a string.
std::string HtsLabel(const cst_item* segment);

// The labels of every segment of the utterance, in order.
std::vector<std::string> HtsLabels(cst_utterance* u);

// Every feature path the labels read, relative to a segment.
const std::vector<const char*>& HtsLabelFeaturePaths();

}  // namespace velmor::tts
