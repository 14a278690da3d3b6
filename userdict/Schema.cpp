#include "userdict/Schema.h"

namespace velmor::userdict {

const char kSchemaScript[] = R"SQL(CREATE TABLE IF NOT EXISTS words (
    id INTEGER PRIMARY KEY,
    word TEXT UNIQUE NOT NULL,
    consonants TEXT NOT NULL,
    shortcut TEXT UNIQUE,
    frequency INTEGER NOT NULL DEFAULT 1,
    last_used INTEGER NOT NULL DEFAULT (strftime('%s', 'now')),
    emoji INTEGER NOT NULL DEFAULT 0,
    keep INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS annotations (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    word_id INTEGER UNIQUE NOT NULL,
    annotation TEXT NOT NULL,
    FOREIGN KEY (word_id) REFERENCES words (id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS word_representations (
    word_id INTEGER,
    script INTEGER NOT NULL,
    representation TEXT NOT NULL,
    PRIMARY KEY (word_id, script),
    FOREIGN KEY (word_id) REFERENCES words (id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS bigrams (
    id INTEGER PRIMARY KEY,
    word1_id INTEGER NOT NULL,
    word2_id INTEGER NOT NULL,
    frequency INTEGER NOT NULL DEFAULT 1,
    last_used INTEGER NOT NULL DEFAULT (strftime('%s', 'now')),
    FOREIGN KEY (word1_id) REFERENCES words(id),
    FOREIGN KEY (word2_id) REFERENCES words(id),
    UNIQUE(word1_id, word2_id)
);
CREATE TABLE IF NOT EXISTS trigrams (
    id INTEGER PRIMARY KEY,
    word1_id INTEGER NOT NULL,
    word2_id INTEGER NOT NULL,
    word3_id INTEGER NOT NULL,
    frequency INTEGER NOT NULL DEFAULT 1,
    last_used INTEGER NOT NULL DEFAULT (strftime('%s', 'now')),
    FOREIGN KEY (word1_id) REFERENCES words(id),
    FOREIGN KEY (word2_id) REFERENCES words(id),
    FOREIGN KEY (word3_id) REFERENCES words(id),
    UNIQUE(word1_id, word2_id, word3_id)
);
CREATE TABLE IF NOT EXISTS metadata (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS blacklist (word TEXT PRIMARY KEY);
-- Create required indexes
CREATE INDEX IF NOT EXISTS idx_words_shortcut ON words(shortcut);
CREATE INDEX IF NOT EXISTS idx_words_word ON words(word);
CREATE INDEX IF NOT EXISTS idx_words_word_freq_last_used ON words(word, frequency DESC, last_used DESC);
CREATE INDEX IF NOT EXISTS idx_words_consonants ON words(consonants, frequency DESC, last_used DESC);
CREATE INDEX IF NOT EXISTS idx_bigrams_word1_freq_last_used ON bigrams(word1_id, frequency DESC, last_used);
CREATE INDEX IF NOT EXISTS idx_bigrams_word1_word2 ON bigrams(word1_id, word2_id);
CREATE INDEX IF NOT EXISTS idx_trigrams_word1_word2_word3 ON trigrams(word1_id, word2_id, word3_id);
CREATE INDEX IF NOT EXISTS idx_trigrams_word1_freq_last_used ON trigrams(word1_id, frequency DESC, last_used);
CREATE INDEX IF NOT EXISTS idx_word_representations_word_id ON word_representations (word_id);
CREATE INDEX IF NOT EXISTS idx_word_representations_script ON word_representations (script);
CREATE INDEX IF NOT EXISTS idx_annotations_word_id ON annotations(word_id);
-- Set initial schema version
INSERT OR REPLACE INTO metadata (key, value) VALUES ('schema_version', '1');
)SQL";

// Indexes the input method adds for its completion queries, on top of the
// schema: a short prefix spans thousands of words, which the first reads from
// the index alone, and the few rows with a shortcut are read from the second
// alone; the other two hold the words of one first character, and of one
// first two characters (a first letter with its vowel sign or pulli, which
// the index holds whole, so its rows are read from it alone), best first, so
// the first letter of a word reads five rows of each of its variations instead
// of every row that begins with them.
const char kCompletionIndexScript[] =
    R"SQL(CREATE INDEX IF NOT EXISTS idx_words_completion ON words(word, frequency, last_used, keep, emoji, shortcut);
CREATE INDEX IF NOT EXISTS idx_words_shortcut_completion ON words(shortcut, frequency, last_used, keep, emoji, word) WHERE shortcut IS NOT NULL;
CREATE INDEX IF NOT EXISTS idx_words_initial ON words(substr(word, 1, 1), frequency DESC, last_used DESC, keep);
CREATE INDEX IF NOT EXISTS idx_words_initial_two ON words(substr(word, 1, 2), frequency DESC, last_used DESC, keep, word, shortcut, emoji);
)SQL";

}  // namespace velmor::userdict
