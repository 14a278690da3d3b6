// Speed of the store's file readers on crafted files that used to take
// minutes: a Word document whose main part nests empty paragraphs n deep, and
// a word-list CSV file whose every record opens a quoted field that no later
// quote closes. Both readers make one pass over their input, so the time
// grows with the size: doubling n about doubles it.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/report/BenchReport.h"
#include "userdict/CsvFormat.h"
#include "userdict/DocxText.h"

namespace {

// A .docx archive in memory holding only the main part.
std::string ZipWithMainPart(const std::string& part) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw std::runtime_error("zip source");
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip archive");
  zip_source_t* entry = zip_source_buffer(archive, part.data(), part.size(), 0);
  if (zip_file_add(archive, "word/document.xml", entry, 0) < 0 || zip_close(archive) != 0)
    throw std::runtime_error("zip write");
  std::string bytes;
  zip_stat_t stat;
  if (zip_source_open(buffer) != 0 || zip_source_stat(buffer, &stat) != 0) throw std::runtime_error("zip read");
  bytes.resize(stat.size);
  if (zip_source_read(buffer, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
    throw std::runtime_error("zip read");
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

// `depth` paragraphs, each inside the one before, then all closed.
std::string NestedParagraphs(int depth) {
  std::string part = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  for (int i = 0; i < depth; ++i) part += "<w:p>";
  for (int i = 0; i < depth; ++i) part += "</w:p>";
  return part + "</w:body></w:document>";
}

void BM_DocxNestedParagraphs(benchmark::State& state) {
  const std::string docx = ZipWithMainPart(NestedParagraphs(static_cast<int>(state.range(0))));
  std::string error;
  for (auto _ : state) {
    const auto text = velmor::userdict::docxDocumentText(docx, &error);
    if (!text || !text->empty()) state.SkipWithError("unexpected text");
    benchmark::DoNotOptimize(text);
  }
  state.counters["file_bytes"] = static_cast<double>(docx.size());
}
BENCHMARK(BM_DocxNestedParagraphs)->Arg(8000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);

// A header, then lines of a","""; `bytes` is about the file's size.
std::string UnclosedQuotes(std::size_t bytes) {
  std::string csv = "\"Word\",\"Shortcut\",\"Annotation\",\"Emoji\"\n";
  while (csv.size() < bytes) csv += "a\",\"\"\"\n";
  return csv;
}

void BM_CsvUnclosedQuotes(benchmark::State& state) {
  const std::string csv = UnclosedQuotes(static_cast<std::size_t>(state.range(0)) * 1000);
  std::size_t records = 0;
  for (auto _ : state) {
    records = velmor::userdict::parseCsvRecords(csv).size();
    benchmark::DoNotOptimize(records);
  }
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_CsvUnclosedQuotes)->Arg(35)->Arg(140)->Arg(280)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return velmor::bench::BenchmarkMain(argc, argv); }
