#include "ui/tempo_dlg.h"

#include <array>

#include "core/beat_times.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"

namespace notravo {
namespace {

struct MessageMapEntry {
  int nCode;
  int nId;
  void (CTempoDlg::*pfnHandler)();
};

// A drop-down list has no edit field and never sends CBN_EDITCHANGE; the entry
// stays because the window's contract binds it.
// Closing the dropped list without a choice puts the earlier entry back
// without CBN_SELCHANGE, after the arrow keys may already have chosen (and
// recalculated for) another: the close recalculates too, so the results always
// stand for the rate the field shows.
constexpr std::array<MessageMapEntry, 12> kMessageMap{{
    {kEditChanged, IDC_BPM, &CTempoDlg::OnBpmChanged},
    {kListEditChanged, IDC_SAMPLERATE, &CTempoDlg::OnBpmChanged},
    {kButtonClicked, IDC_UNIT_MS, &CTempoDlg::OnUnitClicked},
    {kButtonClicked, IDC_UNIT_HZ, &CTempoDlg::OnUnitClicked},
    {kButtonClicked, IDC_UNIT_SAMPLES, &CTempoDlg::OnUnitClicked},
    {kMenuCommand, ID_FILE_EXIT, &CTempoDlg::OnFileExit},
    {kMenuCommand, ID_HELP_ABOUT, &CTempoDlg::OnHelpAbout},
    {kButtonClicked, IDC_DOUBLE, &CTempoDlg::OnDoubleTempo},
    {kListSelectionChanged, IDC_SAMPLERATE, &CTempoDlg::OnSampleRateChanged},
    {kButtonClicked, IDC_HALVE, &CTempoDlg::OnHalveTempo},
    {kListSelectionCancelled, IDC_SAMPLERATE, &CTempoDlg::OnSampleRateChanged},
    {kListClosedUp, IDC_SAMPLERATE, &CTempoDlg::OnSampleRateChanged},
}};

}  // namespace

void CTempoDlg::OnInitDialog() {
  // The first data exchange: the unit buttons from m_nUnit, the filter bound.
  WriteUnitGroup(m_nUnit);
  m_host.BindNumericEdit(IDC_BPM, m_editBpm);

  m_host.SetWindowIcon(IDR_MAINFRAME);
  for (const auto& tip : kToolTips) {
    if (tip.nImageId != 0) m_host.SetButtonImage(tip.nId, tip.nImageId);
    m_host.AddToolTip(tip.nId, tip.pszText);
  }
  for (const char* entry : kSampleRateEntries) m_host.AddListEntry(IDC_SAMPLERATE, entry);
  // No recalculation: the window opens with the template's texts.
}

bool CTempoDlg::OnCommand(int nId, int nCode) {
  for (const auto& entry : kMessageMap) {
    if (entry.nId == nId && entry.nCode == nCode) {
      (this->*entry.pfnHandler)();
      return true;
    }
  }
  return false;
}

void CTempoDlg::UpdateBeatTimes(bool bSetFocus) {
  const std::string strTempo = m_host.GetItemText(IDC_BPM);
  const std::string strSampleRate = m_host.GetItemText(IDC_SAMPLERATE);
  m_nUnit = ReadUnitGroup();

  const BeatTimes times = ComputeBeatTimes(strTempo, strSampleRate, m_nUnit);
  m_host.SetItemText(IDC_STATUS, times.strStatus);
  if (times.bHasResults) {
    for (std::size_t i = 0; i < kNoteValueTable.size(); ++i) {
      m_host.SetItemText(kResultBoxes[i].nId, times.strResults[i]);
    }
  }
  if (bSetFocus) m_host.SetFocusTo(IDC_BPM);
}

int CTempoDlg::ReadUnitGroup() const {
  int nUnit = -1;
  for (std::size_t i = 0; i < kUnitIds.size(); ++i) {
    if (m_host.IsButtonChecked(kUnitIds[i])) nUnit = static_cast<int>(i);
  }
  return nUnit;
}

void CTempoDlg::WriteUnitGroup(int nIndex) {
  for (std::size_t i = 0; i < kUnitIds.size(); ++i) {
    m_host.CheckButton(kUnitIds[i], static_cast<int>(i) == nIndex);
  }
}

void CTempoDlg::OnBpmChanged() {
  UpdateBeatTimes(false);
}
void CTempoDlg::OnSampleRateChanged() {
  UpdateBeatTimes(false);
}
void CTempoDlg::OnUnitClicked() {
  UpdateBeatTimes(true);
}
void CTempoDlg::OnDoubleTempo() {
  ScaleTempo(2.0);
}
void CTempoDlg::OnHalveTempo() {
  ScaleTempo(0.5);
}

void CTempoDlg::ScaleTempo(double dScale) {
  const std::string strTempo = m_host.GetItemText(IDC_BPM);
  // The write passes the filter and runs a nested recalculation before it returns.
  if (const auto scaled = ScaleTempoText(strTempo, dScale)) m_host.SetItemText(IDC_BPM, *scaled);
  m_host.SetFocusTo(IDC_BPM);
  UpdateBeatTimes(false);
}

void CTempoDlg::OnFileExit() {
  m_host.EndProcess(kExitStatus);
}
void CTempoDlg::OnHelpAbout() {
  m_host.RunAboutBox();
}

}  // namespace notravo
