// The tempo box as the page's script holds it, seen by the filter through
// the six primitives. Each primitive is a function the script supplies when it
// instantiates the module (import module "notravo"); the box is named by the
// number the script gave it, so one module serves any number of boxes.
//
// Positions are whatever units the script counts in (UTF-16 code units in a
// browser); the filter only saves and restores them, it never measures text.
#pragma once

#include <cstdint>

#include "controls/numeric_edit.h"

namespace notravo::web {

class ScriptBox final : public INumericEditBox {
 public:
  explicit ScriptBox(std::uint32_t nBoxId) : m_nBoxId(nBoxId) {}

  std::string ReadText() const override;
  EditSelection ReadSelection() const override;
  void WriteText(const std::string& text) override;
  void WriteSelection(EditSelection selection) override;
  void ShowCaret() override;
  void PassOn() override;

 private:
  std::uint32_t m_nBoxId;
};

// A filter bound to one script box; both live as long as the script keeps it.
struct ScriptTempoFilter {
  explicit ScriptTempoFilter(std::uint32_t nBoxId) : box(nBoxId) { filter.Bind(box); }
  ScriptTempoFilter(const ScriptTempoFilter&) = delete;
  ScriptTempoFilter& operator=(const ScriptTempoFilter&) = delete;

  ScriptBox box;
  CNumericEdit filter{kRealNumber};
};

}  // namespace notravo::web
