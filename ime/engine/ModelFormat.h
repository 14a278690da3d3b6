// Layout of the language-model file ("ZKWR", version 2). All integers are
// unsigned little-endian; u24 fields are three bytes, least significant
// first; header offsets are absolute. The loader and the model writer both
// follow these constants.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmor::engine::model_format {

inline constexpr char kMagic[4] = {'Z', 'K', 'W', 'R'};
inline constexpr uint16_t kVersion = 2;

// Header: 40 bytes at offset 0.
inline constexpr size_t kHeaderSize = 40;
inline constexpr size_t kMagicOffset = 0;
inline constexpr size_t kVersionOffset = 4;
inline constexpr size_t kNodeCountOffset = 8;
inline constexpr size_t kCharTableOffsetField = 12;
inline constexpr size_t kStringTableOffsetField = 16;
inline constexpr size_t kNodesOffsetField = 20;
inline constexpr size_t kNgramsOffsetField = 24;
inline constexpr size_t kShortcutsOffsetField = 28;

// Character table: a count byte, then that many UTF-16 code units.
inline constexpr size_t kMaxCharacters = 255;

// String table: a u32 count, then per string a u16 length and that many
// character-table indices (one byte each).
inline constexpr size_t kMaxStringLength = 0xFFFF;

// Node record: 20 fixed bytes, then one u24 child offset (relative to the
// first byte of the record) per child.
inline constexpr size_t kNodeFixedSize = 20;
inline constexpr size_t kChildOffsetSize = 3;
inline constexpr size_t kNodeLabelOffset = 0;       // u24 string index
inline constexpr size_t kNodeFrequencyOffset = 4;   // u16
inline constexpr size_t kNodeChildCountOffset = 6;  // u8
inline constexpr size_t kNodeFlagsOffset = 10;      // u8
inline constexpr size_t kNodeWordIdOffset = 14;     // u24
inline constexpr size_t kNodeParentOffset = 17;     // u24 absolute record offset
inline constexpr size_t kMaxChildren = 255;

// Node flags.
inline constexpr uint8_t kFlagWordEnd = 0x01;
inline constexpr uint8_t kFlagHasBigrams = 0x02;
inline constexpr uint8_t kFlagHasTrigrams = 0x04;
inline constexpr uint8_t kFlagIsShortcut = 0x08;

// N-gram section: u32 bigram count, u32 trigram count, the bigram rows
// (u24 word1, u24 word2, u16 frequency), then the trigram rows
// (u24 word1, u24 word2, u24 word3, u16 frequency).
inline constexpr size_t kBigramRowSize = 8;
inline constexpr size_t kTrigramRowSize = 11;

// Shortcut section: u32 row count, then rows (u24 shortcut id, u24 expansion
// id, u16 priority) in ascending order of shortcut id.
inline constexpr size_t kShortcutRowSize = 8;
inline constexpr uint32_t kMaxShortcuts = 10000;

// Word ids and record offsets are 24-bit.
inline constexpr uint32_t kMaxWordId = 0xFFFFFF;
inline constexpr uint32_t kMaxOffset24 = 0xFFFFFF;

}  // namespace velmor::engine::model_format
