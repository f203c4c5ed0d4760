// Finding a note value by what a person types for it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace notravo::table {

// The row of kNoteValueTable that the text names, or nothing. A caption is
// matched without its padding blanks and with or without its "1/" ("1/8.",
// "16.", "1/16t", "64t"); a name without regard to case, hyphens or the word
// "note" ("dotted eighth", "Eighth-note triplet", "16th note triplet").
std::optional<std::size_t> FindNote(std::string_view text);

// The caption as the table prints it: padding blanks dropped ("1/1", "16.", "128").
std::string_view TrimmedCaption(std::size_t row);

}  // namespace notravo::table
