#include "script_box.h"

#include <cstddef>

// The script's side of the box. Texts cross as UTF-8: reading is two steps,
// because only the script knows the encoded length before the module can make
// room for it.
#define NOTRAVO_IMPORT(name) __attribute__((import_module("notravo"), import_name(name)))

extern "C" {
// Encodes the box's text, keeps it and returns its length in bytes.
NOTRAVO_IMPORT("box_read_text") std::uint32_t notravo_box_read_text(std::uint32_t box);
// Copies the text kept by the last box_read_text to destination.
NOTRAVO_IMPORT("box_take_text") void notravo_box_take_text(std::uint32_t box, char* destination);
// Writes start and end of the selection to selection[0] and selection[1].
NOTRAVO_IMPORT("box_read_selection")
void notravo_box_read_selection(std::uint32_t box, std::uint32_t* selection);
NOTRAVO_IMPORT("box_write_text")
void notravo_box_write_text(std::uint32_t box, const char* text, std::size_t length);
NOTRAVO_IMPORT("box_write_selection")
void notravo_box_write_selection(std::uint32_t box, std::uint32_t start, std::uint32_t end);
NOTRAVO_IMPORT("box_show_caret") void notravo_box_show_caret(std::uint32_t box);
NOTRAVO_IMPORT("box_pass_on") void notravo_box_pass_on(std::uint32_t box);
}

#undef NOTRAVO_IMPORT

namespace notravo::web {

std::string ScriptBox::ReadText() const {
  std::string text(notravo_box_read_text(m_nBoxId), '\0');
  notravo_box_take_text(m_nBoxId, text.data());
  return text;
}

EditSelection ScriptBox::ReadSelection() const {
  std::uint32_t selection[2] = {0, 0};
  notravo_box_read_selection(m_nBoxId, selection);
  return {.nStart = selection[0], .nEnd = selection[1]};
}

void ScriptBox::WriteText(const std::string& text) {
  notravo_box_write_text(m_nBoxId, text.data(), text.size());
}

void ScriptBox::WriteSelection(EditSelection selection) {
  notravo_box_write_selection(m_nBoxId, static_cast<std::uint32_t>(selection.nStart),
                              static_cast<std::uint32_t>(selection.nEnd));
}

void ScriptBox::ShowCaret() {
  notravo_box_show_caret(m_nBoxId);
}

void ScriptBox::PassOn() {
  notravo_box_pass_on(m_nBoxId);
}

}  // namespace notravo::web
