// The phone set the Tamil text analysis runs on: 59 phones, each with eight
// articulatory features, and "SIL" as the silence phone. Feature values are
// the usual one-character codes ("0" where a feature does not apply):
//   vc       + vowel, - consonant
//   vlng     vowel length: s short, l long, d diphthong, a schwa
//   vheight  1 high, 2 mid, 3 low
//   vfront   1 front, 2 mid, 3 back
//   vrnd     lip rounding + or -
//   ctype    s stop, f fricative, a affricate, n nasal, l liquid, r glide
//   cplace   l labial, a alveolar, p palatal, b labio-dental, d dental,
//            v velar, g glottal
//   cvox     consonant voicing + or -
#pragma once

#include <array>
#include <string_view>

namespace velmor::tts {

inline constexpr std::string_view kTamilPhoneSetName = "us";
inline constexpr std::string_view kTamilSilencePhone = "SIL";
inline constexpr size_t kTamilPhoneFeatureCount = 8;
inline constexpr std::array<std::string_view, kTamilPhoneFeatureCount> kTamilPhoneFeatureNames = {
    "vc", "vlng", "vheight", "vfront", "vrnd", "ctype", "cplace", "cvox"};

struct TamilPhone {
  std::string_view name;
  std::array<std::string_view, kTamilPhoneFeatureCount> features;
};

inline constexpr size_t kTamilPhoneCount = 59;
extern const std::array<TamilPhone, kTamilPhoneCount> kTamilPhones;

// Index of the phone in kTamilPhones, -1 when the name is none of them.
int TamilPhoneIndex(std::string_view name);

// The phone's value of the named feature; empty when either is unknown.
std::string_view TamilPhoneFeature(std::string_view phone, std::string_view feature);

}  // namespace velmor::tts
