// Test helper: learns words into a user dictionary file the way the input
// method does, as a separate process.
//   userdict_learner <path> <first letter> <count>
// Learns <count> distinct words beginning with <first letter> (a Tamil vowel
// in UTF-8), each followed by the shared word "பொது" as a pair, with a short
// pause after each word as between a typist's words (each word still takes
// several write transactions, so the two learners meet each other's locks
// all the time). An add that meets the other's lock past the store's busy
// wait (a busy machine) is tried again, as the input method's learning
// queue does. Exit status 0 when every add was stored.
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/StoreError.h"

namespace {

// Runs `add` until the other program's lock lets it through (a pair is
// stored whole or not at all, so a retry counts nothing twice).
template <typename Add>
auto Retried(Add add) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (;;) {
    try {
      return add();
    } catch (const velmor::userdict::StoreError& e) {
      if (!e.locked() || std::chrono::steady_clock::now() > deadline) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

// A distinct valid Tamil word for each number: the first letter, then one
// consonant per decimal digit.
std::wstring wordFor(const std::wstring& first, int number) {
  static const wchar_t kConsonants[] = L"கஙசஞடணதநபம";
  std::wstring word = first;
  for (char digit : std::to_string(number)) word.push_back(kConsonants[digit - '0']);
  return word;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  try {
    velmor::userdict::QuorinUserDictionary store;
    if (!store.initialize(argv[1])) return 3;
    const std::wstring first = velmor::text::utf8ToWstring(argv[2]);
    const int count = std::stoi(argv[3]);
    for (int i = 0; i < count; ++i) {
      if (Retried([&] { return store.addWord(wordFor(first, i), std::nullopt, 0, 0, std::nullopt, 0); }) <= 0) return 4;
      if (Retried([&] { return store.addBigram(wordFor(first, i), L"பொது", 0, 0); }) <= 0) return 5;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  } catch (const std::exception& e) {
    std::cerr << "userdict_learner: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
