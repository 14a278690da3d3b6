/*
 * Builds the bytes of a font pack: a prefix of fixed-width fields (header, pack name, version,
 * font count), then one record a font, with the data length and the name ahead of the data. Fields
 * that do not fit are refused by exception rather than cut. EncodePack builds the whole in memory,
 * while WritePack sends the same pieces to a stream one font at a time, so a font that cannot be
 * read leaves a begun pack in the stream.
 */
#include "tools/fontpack/FontPackWriter.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "apps/manager/fonts/FontPackFormat.h"

namespace velmor::fonts {

namespace {

std::string Padded(const std::string& text, std::size_t size, const char* what) {
  // Text of exactly `size` bytes fits and then has no zero after it.
  if (text.size() > size)
    throw std::invalid_argument(std::string(what) + " is longer than " + std::to_string(size) + " bytes");
  // Zero bytes are the padding, so one inside the text could not be told from its end.
  if (text.find('\0') != std::string::npos) throw std::invalid_argument(std::string(what) + " holds a zero byte");
  std::string field = text;
  field.resize(size, '\0');
  return field;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return data.str();
}

}  // namespace

std::string EncodePackPrefix(const PackHeader& header, std::size_t fontCount) {
  std::string prefix = Padded(header.header, kHeaderSize, "the header");
  prefix += Padded(header.name, kPackNameSize, "the pack name");
  const auto version = EncodeVersion(header.version);
  if (!version) throw std::invalid_argument("the version '" + header.version + "' cannot be stored");
  prefix += *version;
  const auto count = EncodeDecimal(static_cast<std::int64_t>(fontCount), kFontCountSize);
  if (!count) throw std::invalid_argument("too many fonts for one pack");
  prefix += *count;
  return prefix;
}

std::string EncodeFontRecord(const PackFont& font) {
  if (font.data.size() > static_cast<std::size_t>(kMaxDataLength))
    throw std::invalid_argument("the font " + font.name + " is larger than a pack allows");
  const auto length = EncodeDecimal(static_cast<std::int64_t>(font.data.size()), kDataLengthSize);
  const auto name = EncodeName(font.name);
  if (!name || font.name.empty()) throw std::invalid_argument("the font name '" + font.name + "' cannot be stored");
  std::string record = *length + *name;
  record += font.data;
  return record;
}

std::string EncodePack(const PackHeader& header, const std::vector<PackFont>& fonts) {
  std::string pack = EncodePackPrefix(header, fonts.size());
  for (const auto& font : fonts) pack += EncodeFontRecord(font);
  return pack;
}

void WritePack(std::ostream& out, const PackHeader& header,
               const std::vector<std::pair<std::string, std::string>>& files) {
  // The count is written before any font is read and has to match the records that follow.
  out << EncodePackPrefix(header, files.size());
  for (const auto& [name, path] : files) out << EncodeFontRecord({name, ReadWholeFile(path)});
  // Pushes out buffered bytes, so that a failed write shows in the check below.
  out.flush();
  if (!out) throw std::runtime_error("cannot write the pack");
}

}  // namespace velmor::fonts
