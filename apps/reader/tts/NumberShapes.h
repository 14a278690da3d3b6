// How a number string is written: its sign, its digit groups between commas
// and its decimal part. Tells plain, western-grouped and Indian-grouped
// numbers apart exactly as these full-match patterns do, without a regex
// engine (whose recursion grows with the length of the text):
//   plain    "([-+] ?)?[1-9]+([0-9]+)?(\.[0-9]+)?"
//   western  "([-+] ?)?([1-9][0-9]{0,2})?(,[0-9]{3})*(\.[0-9]+)?"
//   Indian   "([-+] ?)?(?:[1-9][0-9]*|\d{1,2},(?:\d{2},)*\d{3})(?:\.\d+)?"
//            "([-+] ?)?([1-9][0-9]{0,2},)?\d{2},\d{2},\d{3}(\.[0-9]+)?"
//            "([-+] ?)?([1-9][0-9]?,)?\d{3},\d{2},\d{2},\d{3}(\.[0-9]+)?"
// A group before the first comma starts with a non-zero digit and may hold
// zeros after it ("100,000").
#pragma once

#include <string_view>

namespace velmor::tts {

bool IsPlainNumber(std::string_view text);
bool IsWesternGroupedNumber(std::string_view text);
bool IsIndianGroupedNumber(std::string_view text);

}  // namespace velmor::tts
