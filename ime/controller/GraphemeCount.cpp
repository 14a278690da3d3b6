#include "ime/controller/GraphemeCount.h"

#include <unicode/ubrk.h>

#include <memory>

namespace velmor::ime {
namespace {

struct BreakIteratorCloser {
  void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

// One iterator per thread, opened once: opening costs far more than a count.
UBreakIterator* CharacterIterator() {
  thread_local std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* opened = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    return std::unique_ptr<UBreakIterator, BreakIteratorCloser>(U_SUCCESS(status) ? opened : nullptr);
  }();
  return iterator.get();
}

// Without ICU's iterator: every code point is a character.
std::size_t CodePointCount(std::u16string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] >= 0xDC00 && text[i] <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF)) ++count;
  }
  return count;
}

}  // namespace

std::size_t GraphemeCount(std::u16string_view text) {
  if (text.empty()) return 0;
  UBreakIterator* iterator = CharacterIterator();
  if (iterator == nullptr) return CodePointCount(text);
  UErrorCode status = U_ZERO_ERROR;
  ubrk_setText(iterator, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return CodePointCount(text);
  std::size_t count = 0;
  ubrk_first(iterator);
  while (ubrk_next(iterator) != UBRK_DONE) ++count;
  // The iterator must not keep pointing into the caller's text.
  static const UChar kEmpty[1] = {0};
  status = U_ZERO_ERROR;
  ubrk_setText(iterator, kEmpty, 0, &status);
  return count;
}

}  // namespace velmor::ime
