/*
 * Turns Tamil text into speech by joining flite's text analysis to the HTS engine. Synthesis first
 * asks for the labels, which builds the text voice on demand, makes an utterance and prints one
 * label per segment; the engine then speaks the labels and the result goes to disk. The record
 * must be initialised first and given a voice before synthesis, while the labels alone need no HTS
 * voice.
 */
#include "apps/reader/tts/engine/FliteHtsEngine.h"

#include <chrono>
#include <cstdio>

#include "apps/reader/tts/TtsLog.h"
#include "apps/reader/tts/engine/HtsLabel.h"
#include "apps/reader/tts/engine/TamilTextAnalysis.h"
#include "apps/reader/tts/engine/TamilTextVoice.h"
#include "platform/child_probe.h"
#include "shared/log/Join.h"

namespace velmor::tts {

namespace {

bool LoadVoice(HTS_Engine* engine, const char* voicePath) {
  std::string path = voicePath;  // the engine takes a mutable list
  char* voices[] = {path.data()};
  return HTS_Engine_load(engine, voices, 1) == TRUE;
}

// Loads the voice and synthesises one label with it, as a child process does
// to find out whether the voice is safe to use here.
bool VoiceWorks(const char* voicePath) {
  HTS_Engine engine;
  HTS_Engine_initialize(&engine);
  bool ok = LoadVoice(&engine, voicePath);
  if (ok) {
    // A pause label in the form HtsLabel.cpp prints, ended after the B fields. Synthesising it
    // makes the engine use the voice's models, which loading alone does not do.
    std::string label = "xx^xx-SIL+xx=xx@1_0/A:xx_xx_xx/B:xx-xx-xx@xx-xx&xx-xx#xx-xx$xx-xx!xx-xx;xx-xx|xx";
    char* labels[] = {label.data()};
    ok = HTS_Engine_synthesize_from_strings(&engine, labels, 1) == TRUE;
  }
  HTS_Engine_clear(&engine);
  return ok;
}

// A failed registration leaves the pointer null, so the next call tries again.
cst_voice* TextVoice(Flite_HTS_Engine* e) {
  if (!e->textVoice) e->textVoice = tts::register_cmu_us_kal(nullptr);
  return e->textVoice;
}

bool WriteRiff(HTS_Engine* engine, const char* wavPath) {
  FILE* file = std::fopen(wavPath, "wb");
  if (!file) {
    log::Error(kTtsLog, log::Join("Failed to create WAV file: ", wavPath));
    return false;
  }
  HTS_Engine_save_riff(engine, file);
  // The error flag has to be read before fclose, which ends the stream. fclose flushes buffered
  // bytes and can fail itself, so both results count.
  const bool written = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !written) {
    log::Error(kTtsLog, log::Join("Failed to write WAV file: ", wavPath));
    std::remove(wavPath);
    return false;
  }
  return true;
}

}  // namespace

void Flite_HTS_Engine_initialize(Flite_HTS_Engine* e) {
  HTS_Engine_initialize(&e->engine);
  // Overwrites the pointer without releasing it, so call this on a new or cleared record.
  e->textVoice = nullptr;
}

bool Flite_HTS_Engine_load(Flite_HTS_Engine* e, const char* voicePath) {
  if (!voicePath) return false;
  if (!velmor::platform::SucceedsInChildProcess([voicePath] { return VoiceWorks(voicePath); },
                                                std::chrono::seconds(60)))
    return false;
  // What the child loaded is gone with the child, so the voice is loaded again into this record.
  return LoadVoice(&e->engine, voicePath);
}

bool Flite_HTS_Engine_has_voice(Flite_HTS_Engine* e) { return HTS_Engine_get_nvoices(&e->engine) > 0; }

// The range test is negated so that NaN, which fails both comparisons, is rejected too. A rejected
// rate, such as 0.05, leaves the previous one in force.
void Flite_HTS_Engine_set_speed(Flite_HTS_Engine* e, double speed) {
  // Near zero the engine would try to make hours of speech from one word.
  if (!(speed >= kMinSpeakingRate && speed <= kMaxSpeakingRate)) {
    log::Warning(kTtsLog, log::Join("Speaking rate ", speed, " ignored."));
    return;
  }
  HTS_Engine_set_speed(&e->engine, speed);
}

std::vector<std::string> Flite_HTS_Engine_labels(Flite_HTS_Engine* e, const char* text) {
  cst_voice* voice = text ? TextVoice(e) : nullptr;
  if (!voice) return {};
  cst_utterance* u = tts::TamilTextToUtterance(voice, text);
  if (!u) return {};
  std::vector<std::string> labels = tts::HtsLabels(u);
  // The labels are strings of their own, so the utterance can go before they are returned.
  delete_utterance(u);
  return labels;
}

bool Flite_HTS_Engine_synthesize(Flite_HTS_Engine* e, const char* text, const char* wavPath) {
  if (!text) return false;
  if (!Flite_HTS_Engine_has_voice(e)) {
    log::Error(kTtsLog, "No HTS voice is loaded.");
    return false;
  }
  std::vector<std::string> labels = Flite_HTS_Engine_labels(e, text);
  if (labels.empty()) return false;
  std::vector<char*> lines;
  lines.reserve(labels.size());
  // The pointers lead into `labels`, which must stay unchanged until the engine call returns.
  for (std::string& label : labels) lines.push_back(label.data());
  bool ok = HTS_Engine_synthesize_from_strings(&e->engine, lines.data(), lines.size()) == TRUE;
  if (!ok) log::Error(kTtsLog, "The HTS engine could not synthesise the text.");
  if (ok && wavPath) ok = WriteRiff(&e->engine, wavPath);
  // Runs after the WAV is written, because saving reads the generated speech that this frees. It
  // also runs after a failure, so the next segment starts clean.
  HTS_Engine_refresh(&e->engine);
  return ok;
}

void Flite_HTS_Engine_clear(Flite_HTS_Engine* e) {
  HTS_Engine_clear(&e->engine);
  tts::unregister_cmu_us_kal(e->textVoice);
  // Without this, TextVoice would hand out the released voice after a reload.
  e->textVoice = nullptr;
}

}  // namespace velmor::tts
