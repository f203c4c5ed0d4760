// Writes the note table for one tempo after another in the chosen format.
//
// Columns: bpm, note, caption, then one column per unit. Every number is the
// calculator's own text: the tempo by FormatTwoDecimals, each value by
// FormatNoteLength. CSV follows RFC 4180 (CRLF line ends, no field needs
// quotes); JSON is an array of objects whose numbers are strings, since each
// is an exact two-decimal rendering that a JSON reader would turn back into a
// binary approximation.
#pragma once

#include <string>
#include <vector>

#include "cli/output_buffer.h"
#include "cli/table_options.h"

namespace notravo::table {

class TableWriter {
 public:
  TableWriter(OutputBuffer& out, const TableShape& shape);

  void Begin();                 // the header, where the format has one
  void WriteTempo(double bpm);  // the rows of one tempo above 0
  void End();                   // closes what Begin opened; call it after an error too

 private:
  void WriteTextRow(double bpm, std::string_view bpmText, std::size_t row);

  OutputBuffer& m_out;
  TableFormat m_format;
  std::vector<BeatUnit> m_units;
  std::vector<std::size_t> m_rows;  // rows of kNoteValueTable, in table order
  double m_dSampleRate;
  bool m_bBare;  // text with one note: the values alone, one per line
  bool m_bFirstRow = true;
  // What stands between the fields of a row, per shown row: before the
  // first value, then between values, then at the end of the row.
  std::vector<std::string> m_afterBpm;
  std::string m_rowStart, m_betweenValues, m_rowEnd;
};

}  // namespace notravo::table
