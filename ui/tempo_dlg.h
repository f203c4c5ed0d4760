// The calculator window's behaviour, written once and free of any toolkit
// (a "humble dialog"): CTempoDlg reads and writes the window only through
// ITempoDlgHost, which each toolkit implements over the widgets it built from
// TempoDialogTemplate(). A host forwards every command and notification to
// OnCommand, the window's message map.
//
// One keystroke: the host's tempo box hands the character to m_editBpm
// (OnChar), lets the box change, runs the filter (OnUpdate) and then reports
// the change as kEditChanged; OnBpmChanged recalculates with UpdateBeatTimes,
// which reads the tempo, the sample rate and the unit, calls ComputeBeatTimes
// and writes the status line and, for a tempo above 0, the 27 results.
#pragma once

#include <optional>
#include <string>

#include "controls/numeric_edit.h"

namespace notravo {

// Notification codes, as they travel with a command. The values are the
// platform's own (the Win32 host checks them against its headers at compile
// time); the names are ours, so no platform header's macros can collide with
// them, whatever the order of the includes.
inline constexpr int kButtonClicked = 0;            // a button was clicked
inline constexpr int kListSelectionChanged = 1;     // a list entry was chosen
inline constexpr int kListEditChanged = 5;          // the list's edit field changed
inline constexpr int kListClosedUp = 8;             // the dropped list closed
inline constexpr int kListSelectionCancelled = 10;  // the dropped list closed without a choice
inline constexpr int kEditChanged = 0x0300;         // an edit box's text changed
inline constexpr int kMenuCommand = 0;              // a menu item was chosen

inline constexpr int kExitStatus = 2;

struct TextColour {
  int r, g, b;
  friend bool operator==(const TextColour&, const TextColour&) = default;
};
inline constexpr TextColour kControlTextBlue{0, 0, 255};

// What the window's behaviour needs from a toolkit.
class ITempoDlgHost {
 public:
  virtual std::string GetItemText(int nId) const = 0;
  // Replaces the whole text, also with an equal one. For the tempo box the
  // filter's update and the change notification run before this returns.
  virtual void SetItemText(int nId, const std::string& text) = 0;
  virtual void SetFocusTo(int nId) = 0;
  // A button's checked state (the unit group's buttons), and setting it.
  virtual bool IsButtonChecked(int nId) const = 0;
  virtual void CheckButton(int nId, bool bChecked) = 0;
  virtual void AddListEntry(int nId, const std::string& text) = 0;
  virtual void AddToolTip(int nId, const std::string& text) = 0;
  virtual void SetWindowIcon(int nIconId) = 0;  // large and small
  virtual void SetButtonImage(int nId, int nIconId) = 0;
  virtual void BindNumericEdit(int nId, CNumericEdit& filter) = 0;
  virtual void RunAboutBox() = 0;
  // Ends the process at once with this status, from inside an event handler.
  [[noreturn]] virtual void EndProcess(int nStatus) = 0;

 protected:
  ~ITempoDlgHost() = default;
};

class CTempoDlg {
 public:
  explicit CTempoDlg(ITempoDlgHost& host) : m_host(host) {}

  // Start-up, once, after the controls exist and before the window shows.
  void OnInitDialog();

  // The message map: runs the handler bound to this notification of this
  // control or command; false when none is.
  bool OnCommand(int nId, int nCode);

  void UpdateBeatTimes(bool bSetFocus);

  void OnBpmChanged();
  void OnSampleRateChanged();
  void OnUnitClicked();
  void OnDoubleTempo();
  void OnHalveTempo();
  void OnFileExit();
  void OnHelpAbout();

  // The text colour for a control's colour request: pure blue for every
  // control with an identifier (the labels' -1 included), the platform's own
  // for the window itself (0). Push buttons draw with the platform's button
  // text colour whatever is asked.
  static constexpr std::optional<TextColour> OnCtlColor(int nCtrlId) {
    if (nCtrlId == 0) return std::nullopt;
    return kControlTextBlue;
  }

  int Unit() const { return m_nUnit; }
  CNumericEdit& NumericEdit() { return m_editBpm; }

 private:
  void ScaleTempo(double dScale);
  // The unit group as one value: the index of the checked button (the last
  // checked one when several are), -1 when none is; and checking one.
  int ReadUnitGroup() const;
  void WriteUnitGroup(int nIndex);

  ITempoDlgHost& m_host;
  int m_nUnit = 0;
  CNumericEdit m_editBpm;
};

}  // namespace notravo
