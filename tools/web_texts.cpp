// Build tool: writes texts.js, the ES module of the texts and data the web
// page shows that the window also shows, read from the window's description
// and the note table, so the page never types them a second time; and,
// given the page's template, the page itself with those texts in place, so
// it is labelled before any script runs.
// usage: notravo-web-texts TEXTS_JS [PAGE_TEMPLATE PAGE_OUT]
//
// texts.js exports: title, version, enterBpm, sampleRate, units (labels by
// unit code), unitTips, sampleRates (the window's entries in its order),
// pageRates (the page's list: the window's and the page's own, by value),
// defaultRate (the window's), firstRate (the rate the page opens on), double,
// halve, doubleTip, halveTip, initialStatus, notes in
// table order, each { caption, name, column, row } with its place in the
// window's grid (from 1) and { chartRow, chartColumn } in the page's chart
// (from 0); and the constants of the boundary with the module: unitNames
// (by unit code, as the address writes them), charCodes (the tempo box's
// filter), tapOutcomes and tempoSearch (by code), resultFlags.
//
// The template's placeholders are @@name@@; each is replaced by its text,
// HTML-escaped, or by the markup it names (unitRadios, rateOptions, chart,
// noteOptions). An unknown placeholder stops the build.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "controls/numeric_edit.h"
#include "core/note_table.h"
#include "core/refusal_texts.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"
#include "web/wasm/boundary.h"

namespace {

using notravo::ControlKind;
using notravo::ControlTemplate;
using notravo::DialogTemplate;

// A JSON string literal, which is also a JavaScript one.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 0x20 || code >= 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      out += escaped;  // the window's texts are ASCII; anything else shows up plainly
    } else {
      out += c;
    }
  }
  return out + '"';
}

const ControlTemplate& Control(const DialogTemplate& dialog, int nId) {
  const ControlTemplate* control = notravo::FindControl(dialog, nId);
  if (control == nullptr) {
    std::fprintf(stderr, "notravo-web-texts: control %d missing from the window\n", nId);
    std::exit(1);
  }
  return *control;
}

// A control's label as the window shows it: the static text on the same row
// that ends nearest before the control's left edge.
const char* LabelOf(const DialogTemplate& dialog, int nId) {
  const ControlTemplate& target = Control(dialog, nId);
  const ControlTemplate* label = nullptr;
  for (const ControlTemplate& control : dialog.controls) {
    if (control.kind != ControlKind::StaticText || control.y != target.y ||
        control.x + control.cx > target.x) {
      continue;
    }
    if (label == nullptr || control.x > label->x) label = &control;
  }
  if (label == nullptr) {
    std::fprintf(stderr, "notravo-web-texts: no label before control %d\n", nId);
    std::exit(1);
  }
  return label->pszText;
}

const char* TipOf(int nId) {
  for (const auto& tip : notravo::kToolTips) {
    if (tip.nId == nId) return tip.pszText;
  }
  return "";
}

// Names indexed by their enum's value, as a JavaScript array.
template <typename Enum, std::size_t N>
std::string CodeNames(const std::array<std::pair<Enum, std::string_view>, N>& names) {
  std::vector<std::string> byCode(N);
  for (const auto& [code, name] : names) {
    const auto index = static_cast<std::size_t>(code);
    if (index >= N || !byCode[index].empty()) {
      std::fputs("notravo-web-texts: enum names are not one per code from 0\n", stderr);
      std::exit(1);
    }
    byCode[index] = name;
  }
  std::string out = "[";
  for (const std::string& name : byCode)
    out.append(out.size() > 1 ? ", " : "").append(Quoted(name));
  return out + "]";
}

// The rank of value among the distinct values, from 1.
int RankOf(std::vector<int> values, int value) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return static_cast<int>(std::lower_bound(values.begin(), values.end(), value) - values.begin()) +
         1;
}

// Rates the page's list offers besides the window's five: the CD rate and its
// multiples, which a phone or an audio interface often runs at.
constexpr std::array<const char*, 3> kPageOnlyRates{"44100", "88200", "176400"};

// The rate the page opens on. The window keeps its own default; on the page
// a first rate of 41100 beside 44100 and 48000 reads as a typing error, so
// it opens on the CD rate that phones and interfaces run at.
constexpr std::string_view kPageFirstRate = "44100";

std::vector<std::string> PageRates() {
  std::vector<std::string> rates(notravo::kSampleRateEntries.begin(),
                                 notravo::kSampleRateEntries.end());
  rates.insert(rates.end(), kPageOnlyRates.begin(), kPageOnlyRates.end());
  std::sort(rates.begin(), rates.end(),
            [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
  return rates;
}

// The page's chart: a row per note length, a column per kind.
enum ChartColumn { Straight = 0, Dotted = 1, Triplet = 2 };
constexpr std::array<const char*, 3> kChartColumnHeads{"straight", "dotted", "triplet"};

struct ChartPlace {
  std::string rowHead;  // "whole", "quarter", "8th"
  int column = Straight;
};

// A note's place, read from its name: "dotted eighth note" is the eighth's
// dotted column, "eighth-note triplet" its triplet column.
ChartPlace ChartPlaceOf(std::string_view name) {
  ChartPlace place;
  constexpr std::string_view kDotted = "dotted ", kTriplet = "-note triplet", kNote = " note";
  if (name.starts_with(kDotted)) {
    place.column = Dotted;
    name.remove_prefix(kDotted.size());
  }
  if (name.ends_with(kTriplet)) {
    place.column = Triplet;
    name.remove_suffix(kTriplet.size());
  } else if (name.ends_with(kNote)) {
    name.remove_suffix(kNote.size());
  } else {
    std::fprintf(stderr, "notravo-web-texts: no chart place for \"%.*s\"\n",
                 static_cast<int>(name.size()), name.data());
    std::exit(1);
  }
  // Charts write the lengths from the eighth on as figures: 8th, 16th, 32nd.
  place.rowHead = name == "eighth" ? "8th" : std::string(name);
  return place;
}

// The chart's rows in order of first appearance in the note table (longest
// first), each with the table index of the note in each column, or -1.
struct ChartRow {
  std::string head;
  std::array<int, 3> notes{-1, -1, -1};
};

std::vector<ChartRow> Chart() {
  std::vector<ChartRow> rows;
  for (std::size_t i = 0; i < notravo::kNoteValueTable.size(); ++i) {
    const ChartPlace place = ChartPlaceOf(notravo::kNoteValueTable[i].pszName);
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const ChartRow& r) { return r.head == place.rowHead; });
    if (row == rows.end()) row = rows.insert(rows.end(), ChartRow{.head = place.rowHead});
    if (row->notes[static_cast<std::size_t>(place.column)] != -1) {
      std::fprintf(stderr, "notravo-web-texts: two notes for one chart cell\n");
      std::exit(1);
    }
    row->notes[static_cast<std::size_t>(place.column)] = static_cast<int>(i);
  }
  return rows;
}

std::string TextsModule() {
  const DialogTemplate& window = notravo::TempoDialogTemplate();
  std::string js =
      "// Generated by notravo-web-texts from the window's description and the note table.\n"
      "// Do not edit: change the window's description instead.\n";
  const auto line = [&js](std::string_view name, const std::string& value) {
    js.append("export const ").append(name).append(" = ").append(value).append(";\n");
  };
  const auto list = [](const auto& items, const auto& text) {
    std::string out = "[";
    for (const auto& item : items)
      out.append(out.size() > 1 ? ", " : "").append(Quoted(text(item)));
    return out + "]";
  };

  line("title", Quoted(window.pszCaption));
  line("version", Quoted(notravo::kVersion));
  line("enterBpm", Quoted(LabelOf(window, notravo::IDC_BPM)));
  line("sampleRate", Quoted(LabelOf(window, notravo::IDC_SAMPLERATE)));
  line("units", list(notravo::kUnitIds, [&](int id) { return Control(window, id).pszText; }));
  line("unitTips", list(notravo::kUnitIds, TipOf));
  line("sampleRates", list(notravo::kSampleRateEntries, [](const char* entry) { return entry; }));
  line("pageRates", list(PageRates(), [](const std::string& entry) { return entry; }));
  line("defaultRate", Quoted(notravo::kSampleRateEntries[1]));
  line("firstRate", Quoted(kPageFirstRate));
  line("double", Quoted(Control(window, notravo::IDC_DOUBLE).pszText));
  line("halve", Quoted(Control(window, notravo::IDC_HALVE).pszText));
  line("doubleTip", Quoted(TipOf(notravo::IDC_DOUBLE)));
  line("halveTip", Quoted(TipOf(notravo::IDC_HALVE)));
  line("initialStatus", Quoted(Control(window, notravo::IDC_STATUS).pszText));
  line("refusals", "{ tooShortForATempo: " + Quoted(notravo::kTooShortForATempo) +
                       ", tooLongForATempo: " + Quoted(notravo::kTooLongForATempo) +
                       ", notANumberAboveZero: " + Quoted(notravo::kNotANumberAboveZero) +
                       ", tooHigh: " + Quoted(notravo::kTooHigh) +
                       ", tooLow: " + Quoted(notravo::kTooLow) + " }");

  std::vector<int> columns, rows;
  for (const auto& box : notravo::kResultBoxes) {
    columns.push_back(Control(window, box.nId).x);
    rows.push_back(Control(window, box.nId).y);
  }
  const std::vector<ChartRow> chart = Chart();
  std::vector<std::pair<int, int>> chartPlaces(notravo::kNoteValueTable.size());
  for (std::size_t r = 0; r < chart.size(); ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (chart[r].notes[c] >= 0) {
        chartPlaces[static_cast<std::size_t>(chart[r].notes[c])] = {static_cast<int>(r),
                                                                    static_cast<int>(c)};
      }
    }
  }
  std::string notes = "[\n";
  for (std::size_t i = 0; i < notravo::kNoteValueTable.size(); ++i) {
    const ControlTemplate& result = Control(window, notravo::kResultBoxes[i].nId);
    notes.append("  { caption: ")
        .append(Quoted(notravo::kNoteValueTable[i].pszCaption))
        .append(", name: ")
        .append(Quoted(notravo::kNoteValueTable[i].pszName))
        .append(", column: ")
        .append(std::to_string(RankOf(columns, result.x)))
        .append(", row: ")
        .append(std::to_string(RankOf(rows, result.y)))
        .append(", chartRow: ")
        .append(std::to_string(chartPlaces[i].first))
        .append(", chartColumn: ")
        .append(std::to_string(chartPlaces[i].second))
        .append(" },\n");
  }
  line("notes", notes + "]");

  // The boundary with the module and the address.
  line("unitNames",
       list(notravo::kUnitNames, [](std::string_view name) { return std::string(name); }));
  line("charCodes", "{ backspace: " + std::to_string(notravo::kCharBackspace) +
                        ", paste: " + std::to_string(notravo::kCharPaste) +
                        ", cut: " + std::to_string(notravo::kCharCut) +
                        ", undo: " + std::to_string(notravo::kCharUndo) + " }");
  line("tapOutcomes", CodeNames(notravo::web::kTapOutcomeNames));
  line("tempoSearch", CodeNames(notravo::web::kTempoSearchNames));
  line("clockOutcomes", CodeNames(notravo::web::kClockOutcomeNames));
  line("clockStates", CodeNames(notravo::web::kClockStateNames));
  line("clockMessages", CodeNames(notravo::web::kClockMessageNames));
  line("resultFlags", "{ hasResults: " + std::to_string(notravo::web::kFlagHasResults) +
                          ", valuesFit: " + std::to_string(notravo::web::kFlagValuesFit) + " }");
  return js;
}

// Text for HTML, in an element or a quoted attribute.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The unit choice: a radio per unit, its value the unit code, its label the
// window's button text, its title the window's tool tip.
std::string UnitRadios(const DialogTemplate& window) {
  std::string html;
  for (std::size_t unit = 0; unit < notravo::kUnitIds.size(); ++unit) {
    html.append("<label class=\"unit\" title=\"")
        .append(Escaped(TipOf(notravo::kUnitIds[unit])))
        .append("\"><input type=\"radio\" name=\"unit\" value=\"")
        .append(std::to_string(unit))
        .append(unit == 0 ? "\" checked disabled>" : "\" disabled>")
        .append("<span>")
        .append(Escaped(Control(window, notravo::kUnitIds[unit]).pszText))
        .append("</span></label>\n");
  }
  return html;
}

std::string RateOptions() {
  std::string html;
  for (const std::string& rate : PageRates()) {
    html.append("<option value=\"").append(rate).append("\"");
    if (rate == kPageFirstRate) html.append(" selected");
    html.append(">").append(rate).append("</option>\n");
  }
  return html;
}

// The chart's head and body. Each value cell is named by its note's name
// followed by the value it shows ("dotted eighth note 375.00"), so a screen
// reader says both, once, and the name holds the text a person sees; the
// cell carries no title, which a reader would say again as a description.
// data-name holds the name for the page's own messages ("Copied 375.00
// (dotted eighth note)"). One cell at a time is in the Tab order (the page's
// script moves it).
std::string ChartBody() {
  std::string html = "<thead><tr><td></td>";
  for (std::size_t c = 0; c < kChartColumnHeads.size(); ++c) {
    html.append("<th scope=\"col\" class=\"col-")
        .append(kChartColumnHeads[c])
        .append("\">")
        .append(kChartColumnHeads[c])
        .append("</th>");
  }
  html += "</tr></thead>\n<tbody>\n";
  bool first = true;
  for (const ChartRow& row : Chart()) {
    html.append("<tr><th scope=\"row\">").append(Escaped(row.head)).append("</th>");
    for (std::size_t c = 0; c < row.notes.size(); ++c) {
      const int note = row.notes[c];
      const std::string kind = kChartColumnHeads[c];
      if (note < 0) {
        html.append("<td class=\"none col-").append(kind).append("\"></td>");
        continue;
      }
      const std::string n = std::to_string(note);
      const std::string name =
          Escaped(notravo::kNoteValueTable[static_cast<std::size_t>(note)].pszName);
      html.append("<td id=\"note-")
          .append(n)
          .append("\" class=\"col-")
          .append(kind)
          .append("\" data-note=\"")
          .append(n)
          .append("\" tabindex=\"")
          .append(first ? "0" : "-1")
          .append("\" aria-labelledby=\"name-")
          .append(n)
          .append(" value-")
          .append(n)
          .append("\" data-name=\"")
          .append(name)
          .append("\"><span id=\"name-")
          .append(n)
          .append("\" hidden>")
          .append(name)
          .append("</span><span class=\"value\" id=\"value-")
          .append(n)
          .append("\"></span></td>");
      first = false;
    }
    html += "</tr>\n";
  }
  return html + "</tbody>";
}

std::string NoteOptions() {
  std::string html;
  for (std::size_t i = 0; i < notravo::kNoteValueTable.size(); ++i) {
    html.append("<option value=\"").append(std::to_string(i)).append("\"");
    if (std::string_view(notravo::kNoteValueTable[i].pszName) == "dotted eighth note") {
      html.append(" selected");
    }
    html.append(">").append(Escaped(notravo::kNoteValueTable[i].pszName)).append("</option>\n");
  }
  return html;
}

std::string Page(const std::string& pageTemplate) {
  const DialogTemplate& window = notravo::TempoDialogTemplate();
  const std::map<std::string, std::string, std::less<>> fills{
      {"title", Escaped(window.pszCaption)},
      {"enterBpm", Escaped(LabelOf(window, notravo::IDC_BPM))},
      {"sampleRate", Escaped(LabelOf(window, notravo::IDC_SAMPLERATE))},
      {"double", Escaped(Control(window, notravo::IDC_DOUBLE).pszText)},
      {"halve", Escaped(Control(window, notravo::IDC_HALVE).pszText)},
      {"doubleTip", Escaped(TipOf(notravo::IDC_DOUBLE))},
      {"halveTip", Escaped(TipOf(notravo::IDC_HALVE))},
      {"initialStatus", Escaped(Control(window, notravo::IDC_STATUS).pszText)},
      {"version", Escaped(notravo::kVersion)},
      {"unitRadios", UnitRadios(window)},
      {"rateOptions", RateOptions()},
      {"chart", ChartBody()},
      {"noteOptions", NoteOptions()},
  };
  std::string html;
  std::size_t at = 0;
  while (true) {
    const std::size_t open = pageTemplate.find("@@", at);
    if (open == std::string::npos) break;
    const std::size_t close = pageTemplate.find("@@", open + 2);
    const auto fill = close == std::string::npos
                          ? fills.end()
                          : fills.find(pageTemplate.substr(open + 2, close - open - 2));
    if (fill == fills.end()) {
      std::fprintf(stderr, "notravo-web-texts: unknown placeholder in the page at byte %zu\n",
                   open);
      std::exit(1);
    }
    html.append(pageTemplate, at, open - at).append(fill->second);
    at = close + 2;
  }
  return html.append(pageTemplate, at);
}

bool WriteFile(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fputs("usage: notravo-web-texts TEXTS_JS [PAGE_TEMPLATE PAGE_OUT]\n", stderr);
    return 2;
  }
  if (!WriteFile(argv[1], TextsModule())) {
    std::fprintf(stderr, "notravo-web-texts: cannot write %s\n", argv[1]);
    return 1;
  }
  if (argc == 4) {
    std::ifstream in(argv[2], std::ios::binary);
    std::ostringstream pageTemplate;
    pageTemplate << in.rdbuf();
    if (!in) {
      std::fprintf(stderr, "notravo-web-texts: cannot read %s\n", argv[2]);
      return 1;
    }
    if (!WriteFile(argv[3], Page(pageTemplate.str()))) {
      std::fprintf(stderr, "notravo-web-texts: cannot write %s\n", argv[3]);
      return 1;
    }
  }
  return 0;
}
