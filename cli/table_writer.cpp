/*
 * Writes one row per chosen note for every tempo, in one of five formats. The constructor settles
 * which rows are shown and, for all formats but text, builds the fixed pieces that stand between
 * the numbers, so that WriteTempo only has to put the tempo and its values between them. Text rows
 * are padded field by field instead. Begin comes first, then WriteTempo for each tempo, then End;
 * m_bFirstRow carries over from one tempo to the next, so that the JSON array stays valid across
 * calls.
 */
#include "cli/table_writer.h"

#include <array>

#include "cli/note_lookup.h"
#include "core/beat_times.h"

namespace notravo::table {
namespace {

// Text columns: widths that fit every value of ordinary tempos; a wider value
// pushes its row out rather than being cut, and still keeps a blank before it
// so that no two numbers run together.
constexpr std::size_t kBpmWidth = 10;
constexpr std::size_t kNoteWidth = 20;
constexpr std::size_t kCaptionWidth = 7;
constexpr std::size_t kValueWidth = 12;

void Pad(OutputBuffer& out, std::size_t n) {
  for (; n > 0; --n) out.Append(' ');
}
void AlignRight(OutputBuffer& out, std::string_view text, std::size_t width) {
  if (text.size() < width) Pad(out, width - text.size());
  out.Append(text);
}
// Right-aligned in width, with at least one blank before it.
void AlignValue(OutputBuffer& out, std::string_view text) {
  // A text of 5 characters gets 12 - 5 = 7 blanks; one of 12 or more gets a single blank, so its
  // column grows to 13 or more.
  Pad(out, text.size() < kValueWidth ? kValueWidth - text.size() : 1);
  out.Append(text);
}
void AlignLeft(OutputBuffer& out, std::string_view text, std::size_t width) {
  out.Append(text);
  if (text.size() < width) Pad(out, width - text.size());
}

}  // namespace

TableWriter::TableWriter(OutputBuffer& out, const TableShape& shape)
    : m_out(out),
      m_format(shape.format),
      m_units(shape.units),
      m_dSampleRate(shape.dSampleRate),
      m_bBare(shape.format == TableFormat::Text && shape.note.has_value()) {
  if (shape.note) {
    m_rows.push_back(*shape.note);
  } else {
    // m_afterBpm is filled in the order of m_rows, so both are indexed by position in this list
    // and not by table row: with one note picked, its text is at index 0 whatever its row.
    for (std::size_t row = 0; row < kNoteValueTable.size(); ++row) m_rows.push_back(row);
  }

  std::string_view separator = ",";
  std::string_view lineEnd = "\r\n";
  switch (m_format) {
    case TableFormat::Text:
      // m_afterBpm stays empty here, so WriteTempo has to turn to WriteTextRow before it indexes
      // that list.
      return;  // padded field by field
    case TableFormat::Csv:
      break;
    case TableFormat::Tsv:
      separator = "\t";
      lineEnd = "\n";
      break;
    case TableFormat::Markdown:
      m_rowStart = "| ";
      separator = " | ";
      lineEnd = " |\n";
      break;
    case TableFormat::Json:
      m_rowStart = "{\"bpm\":\"";
      for (std::size_t row : m_rows) {
        // The piece starts with the quote that closes the tempo's string and ends with the one
        // that opens the first value's, so bare numbers fit on both sides. It names the first
        // unit, so m_units must not be empty.
        m_afterBpm.push_back(std::string("\",\"note\":\"") + kNoteValueTable[row].pszName +
                             "\",\"caption\":\"" + std::string(TrimmedCaption(row)) + "\",\"" +
                             std::string(kUnitNames[m_units.front()]) + "\":\"");
      }
      // JSON names each value, so the text between values depends on the
      // unit that follows; WriteTempo asks for it per unit.
      m_rowEnd = "\"}";
      return;
  }
  for (std::size_t row : m_rows) {
    m_afterBpm.push_back(std::string(separator) + kNoteValueTable[row].pszName +
                         std::string(separator) + std::string(TrimmedCaption(row)) +
                         std::string(separator));
  }
  m_betweenValues = separator;
  m_rowEnd = lineEnd;
}

void TableWriter::Begin() {
  switch (m_format) {
    case TableFormat::Text:
      if (m_bBare) return;
      AlignRight(m_out, "bpm", kBpmWidth);
      m_out.Append("  ");
      AlignLeft(m_out, "note", kNoteWidth);
      m_out.Append("  ");
      AlignLeft(m_out, "caption", kCaptionWidth);
      for (BeatUnit unit : m_units) AlignValue(m_out, kUnitNames[unit]);
      m_out.Append('\n');
      return;
    case TableFormat::Json:
      m_out.Append("[\n");
      return;
    case TableFormat::Csv:
    case TableFormat::Tsv:
    case TableFormat::Markdown:
      break;
  }
  // The header is built from the same pieces as the rows, so its columns match theirs.
  const std::string_view separator = m_betweenValues;
  m_out.Append(m_rowStart);
  m_out.Append("bpm");
  m_out.Append(separator);
  m_out.Append("note");
  m_out.Append(separator);
  m_out.Append("caption");
  for (BeatUnit unit : m_units) {
    m_out.Append(separator);
    m_out.Append(kUnitNames[unit]);
  }
  m_out.Append(m_rowEnd);
  if (m_format == TableFormat::Markdown) {
    // Markdown needs this line under the header: numbers are aligned right, note and caption left.
    // Two units give "|---:|:---|:---|---:|---:|".
    m_out.Append("|---:|:---|:---|");
    for (std::size_t i = 0; i < m_units.size(); ++i) m_out.Append("---:|");
    m_out.Append('\n');
  }
}

void TableWriter::WriteTextRow(double bpm, std::string_view bpmText, std::size_t row) {
  if (!m_bBare) {
    AlignRight(m_out, bpmText, kBpmWidth);
    m_out.Append("  ");
    AlignLeft(m_out, kNoteValueTable[row].pszName, kNoteWidth);
    m_out.Append("  ");
    AlignLeft(m_out, TrimmedCaption(row), kCaptionWidth);
  }
  for (std::size_t i = 0; i < m_units.size(); ++i) {
    const std::string value =
        FormatNoteLength(bpm, m_dSampleRate, kNoteValueTable[row].dNotesPerBeat, m_units[i]);
    if (m_bBare) {
      if (i > 0) m_out.Append(' ');
      m_out.Append(value);
    } else {
      AlignValue(m_out, value);
    }
  }
  m_out.Append('\n');
}

void TableWriter::WriteTempo(double bpm) {
  char bpmText[kFormatBufferSize];
  const std::string_view bpmView(bpmText, FormatTwoDecimalsTo(bpm, bpmText));
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const std::size_t row = m_rows[i];
    if (m_format == TableFormat::Text) {
      WriteTextRow(bpm, bpmView, row);
      continue;
    }
    // The comma goes before every object but the very first, since no row knows whether another
    // tempo will follow.
    if (m_format == TableFormat::Json && !m_bFirstRow) m_out.Append(",\n");
    m_bFirstRow = false;
    m_out.Append(m_rowStart);
    m_out.Append(bpmView);
    m_out.Append(m_afterBpm[i]);
    const double notesPerBeat = kNoteValueTable[row].dNotesPerBeat;
    for (std::size_t u = 0; u < m_units.size(); ++u) {
      if (u > 0) {
        if (m_format == TableFormat::Json) {
          // Closes the value before, names the next unit and opens its string; m_rowEnd closes the
          // last one.
          m_out.Append("\",\"");
          m_out.Append(kUnitNames[m_units[u]]);
          m_out.Append("\":\"");
        } else {
          m_out.Append(m_betweenValues);
        }
      }
      m_out.Append(FormatNoteLength(bpm, m_dSampleRate, notesPerBeat, m_units[u]));
    }
    m_out.Append(m_rowEnd);
  }
}

void TableWriter::End() {
  if (m_format != TableFormat::Json) return;
  // A JSON row leaves its line open for a possible comma, so the line is ended here; without rows,
  // Begin has already ended it.
  m_out.Append(m_bFirstRow ? "]\n" : "\n]\n");
}

}  // namespace notravo::table
