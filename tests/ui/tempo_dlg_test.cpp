// The window's behaviour against a host that records every window operation.
#include "ui/tempo_dlg.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/note_table.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"

namespace notravo {
namespace {

// Thrown in place of ending the process. EndProcess may not return, so an exception is how the
// fake gets control back to the test, carrying the status with it.
struct ExitRequested {
  int nStatus;
};

// Keeps the texts of the controls and writes down each operation. The tempo
// box behaves as the platform's: a write runs the filter, then the change
// notification, before it returns.
class RecordingHost final : public ITempoDlgHost, public INumericEditBox {
 public:
  // dlg is the first member, so it is constructed before ops, texts and filter exist. Its
  // constructor may keep the reference to the host but must not call back through it.
  RecordingHost() : dlg(*this) {}

  CTempoDlg dlg;
  mutable std::vector<std::string> ops;  // reads are recorded too
  std::map<int, std::string> texts;
  std::set<int> checkedButtons;
  // Set by BindNumericEdit during OnInitDialog. Type and any write to the tempo box dereference
  // it, so a test must run OnInitDialog before either of them.
  CNumericEdit* filter = nullptr;

  // Stores the text before calling the filter, because the filter reads it back through ReadText.
  // The typing itself adds nothing to ops; only the window operations that follow from it are
  // recorded.
  void Type(const std::string& tempo) {  // the user replacing the tempo text
    texts[IDC_BPM] = tempo;
    filter->OnUpdate();
    dlg.OnCommand(IDC_BPM, kEditChanged);
  }

  std::string GetItemText(int nId) const override {
    ops.push_back("get " + std::to_string(nId));
    const auto it = texts.find(nId);
    // A control that was never written reads as empty, like a fresh edit box.
    return it == texts.end() ? std::string() : it->second;
  }
  void SetItemText(int nId, const std::string& text) override {
    ops.push_back("set " + std::to_string(nId) + " " + text);
    texts[nId] = text;
    // Only the tempo box reacts to a write. The dialog is re-entered before SetItemText returns,
    // so the operations of that nested recalculation stand directly after the "set 1001" entry.
    if (nId == IDC_BPM) {
      filter->OnUpdate();
      dlg.OnCommand(IDC_BPM, kEditChanged);
    }
  }
  void SetFocusTo(int nId) override { ops.push_back("focus " + std::to_string(nId)); }
  bool IsButtonChecked(int nId) const override {
    ops.push_back("checked? " + std::to_string(nId));
    return checkedButtons.count(nId) != 0;
  }
  // Touches only the button named and does not release the others, as a real radio group might.
  // The dialog has to send the state of each unit button itself, which is why start-up expects one
  // "on" and two "off".
  void CheckButton(int nId, bool bChecked) override {
    ops.push_back("check " + std::to_string(nId) + (bChecked ? " on" : " off"));
    if (bChecked) {
      checkedButtons.insert(nId);
    } else {
      checkedButtons.erase(nId);
    }
  }
  void AddListEntry(int nId, const std::string& text) override {
    ops.push_back("entry " + std::to_string(nId) + " " + text);
  }
  void AddToolTip(int nId, const std::string& text) override {
    ops.push_back("tip " + std::to_string(nId) + " " + text);
  }
  void SetWindowIcon(int nIconId) override { ops.push_back("icon " + std::to_string(nIconId)); }
  void SetButtonImage(int nId, int nIconId) override {
    ops.push_back("image " + std::to_string(nId) + " " + std::to_string(nIconId));
  }
  // Links both directions: the host keeps the filter to notify it of changes, and the filter gets
  // this host as the box it reads and writes.
  void BindNumericEdit(int nId, CNumericEdit& edit) override {
    ops.push_back("bind " + std::to_string(nId));
    filter = &edit;
    edit.Bind(*this);
  }
  void RunAboutBox() override { ops.push_back("about"); }
  [[noreturn]] void EndProcess(int nStatus) override { throw ExitRequested{nStatus}; }

  // The tempo box's primitives, for the filter.
  std::string ReadText() const override { return texts.count(IDC_BPM) ? texts.at(IDC_BPM) : ""; }
  // The selection is a fixed default here and WriteSelection drops what it gets, so tests on this
  // host can say nothing about the selection.
  EditSelection ReadSelection() const override { return {}; }
  // Not recorded as an operation, unlike SetItemText, but it notifies the filter and the dialog in
  // the same way. A text put back by the filter therefore still causes a recalculation, whose own
  // operations do appear in ops.
  void WriteText(const std::string& text) override {
    texts[IDC_BPM] = text;
    filter->OnUpdate();
    dlg.OnCommand(IDC_BPM, kEditChanged);
  }
  void WriteSelection(EditSelection) override {}
  void ShowCaret() override {}
  void PassOn() override {}
};

// The operations of one recalculation, in the order the window performs them.
std::vector<std::string> Recalculation(const std::string& status,
                                       const std::vector<std::string>& results, bool focus) {
  // The reads come first: tempo, sample rate, then all three unit buttons, even when the first is
  // already checked. The status is written next, before any result.
  std::vector<std::string> ops = {"get 1001",      "get 1004",      "checked? 1006",
                                  "checked? 1007", "checked? 1008", "set 1022 " + status};
  // Results are matched to boxes by position, so the list must be in kResultBoxes order and no
  // longer than that table. An empty list stands for an invalid tempo, where only the status
  // changes.
  for (std::size_t i = 0; i < results.size(); ++i) {
    ops.push_back("set " + std::to_string(kResultBoxes[i].nId) + " " + results[i]);
  }
  if (focus) ops.push_back("focus 1001");
  return ops;
}

std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// At 120 BPM a quarter note lasts 60000 / 120 = 500 ms and a whole note 2000 ms. Each group of
// three holds a value, 3/4 of it and 2/3 of it (2000, 1500, 1333.33), and the next group is half
// of that. The exact tie 15.625 is expected as 15.63, so ties round up; a formatter that rounds
// ties to even would give 15.62.
const std::vector<std::string> kMs120 = {
    "2000.00", "1500.00", "1333.33", "1000.00", "750.00", "666.67", "500.00", "375.00", "333.33",
    "250.00",  "187.50",  "166.67",  "125.00",  "93.75",  "83.33",  "62.50",  "46.88",  "41.67",
    "31.25",   "23.44",   "20.83",   "15.63",   "11.72",  "10.42",  "7.81",   "5.86",   "5.21"};
// Double the tempo halves every length, so this is kMs120 without its first group, plus one more
// group at the end (1000 / 256 = 3.91).
const std::vector<std::string> kMs240 = {
    "1000.00", "750.00", "666.67", "500.00", "375.00", "333.33", "250.00", "187.50", "166.67",
    "125.00",  "93.75",  "83.33",  "62.50",  "46.88",  "41.67",  "31.25",  "23.44",  "20.83",
    "15.63",   "11.72",  "10.42",  "7.81",   "5.86",   "5.21",   "3.91",   "2.93",   "2.60"};
const std::string kStatus120 = " Status: Beat lengths in ms @ 120.00 BPM";
const std::string kStatus240 = " Status: Beat lengths in ms @ 240.00 BPM";
const std::string kPrompt = " Status: Please enter number above 0.";

TEST(TempoDlg, StartUpPreparesTheWindowWithoutRecalculating) {
  RecordingHost host;
  host.dlg.OnInitDialog();
  // The list is compared whole and in order. That it holds no "get" and no write to the status or
  // a result box is what shows that start-up does not recalculate.
  EXPECT_EQ(host.ops, (std::vector<std::string>{
                          "check 1006 on",
                          "check 1007 off",
                          "check 1008 off",
                          "bind 1001",
                          "icon 128",
                          "tip 1006 Display beat times in milliseconds",
                          "tip 1007 Display beat times in hertz",
                          "tip 1008 Display beat times in samples",
                          "image 1002 157",
                          "tip 1002 Factor the BPM by 2",
                          "image 1003 158",
                          "tip 1003 Factor the BPM by 1/2",
                          "entry 1004 22050",
                          "entry 1004 41100",
                          "entry 1004 48000",
                          "entry 1004 96000",
                          "entry 1004 192000",
                      }));
}

struct HandlerStory {
  const char* name;
  std::string tempo;
  int nId;
  int nCode;
  std::vector<std::string> expected;
};

TEST(TempoDlg, HandlersPerformTheirWindowOperationsInOrder) {
  // OnCommand is called directly, so no button changes state: milliseconds stays checked from
  // start-up, and even the click on hertz expects results in ms. Doubling recalculates twice
  // because writing 240.00 triggers the change handler inside the write, and the click handler
  // recalculates again after moving the focus. Halving an empty tempo writes nothing, so only the
  // second recalculation remains.
  const std::vector<HandlerStory> stories = {
      {"tempo change recalculates, focus stays", "120", IDC_BPM, kEditChanged,
       Recalculation(kStatus120, kMs120, false)},
      {"invalid tempo: status only", "0", IDC_BPM, kEditChanged, Recalculation(kPrompt, {}, false)},
      {"sample rate chosen", "120", IDC_SAMPLERATE, kListSelectionChanged,
       Recalculation(kStatus120, kMs120, false)},
      {"edit notification of the list is bound to the tempo handler", "120", IDC_SAMPLERATE,
       kListEditChanged, Recalculation(kStatus120, kMs120, false)},
      {"unit click moves the focus", "120", IDC_UNIT_HZ, kButtonClicked,
       Recalculation(" Status: Beat lengths in ms @ 120.00 BPM", kMs120, true)},
      {"unit click moves the focus with an invalid tempo too", "", IDC_UNIT_SAMPLES, kButtonClicked,
       Recalculation(kPrompt, {}, true)},
      {"doubling recalculates twice with the same results", "120", IDC_DOUBLE, kButtonClicked,
       Concat({{"get 1001", "set 1001 240.00"},
               Recalculation(kStatus240, kMs240, false),
               {"focus 1001"},
               Recalculation(kStatus240, kMs240, false)})},
      {"halving an empty tempo leaves it, focuses and prompts", "", IDC_HALVE, kButtonClicked,
       Concat({{"get 1001", "focus 1001"}, Recalculation(kPrompt, {}, false)})},
      {"about", "120", ID_HELP_ABOUT, kMenuCommand, {"about"}},
  };
  for (const auto& story : stories) {
    RecordingHost host;
    host.dlg.OnInitDialog();
    // Set directly, without Type, so that neither the filter nor the dialog reacts before the
    // command under test.
    host.texts[IDC_BPM] = story.tempo;
    // Drops the start-up operations; expected lists only what the handler does.
    host.ops.clear();
    EXPECT_TRUE(host.dlg.OnCommand(story.nId, story.nCode)) << story.name;
    EXPECT_EQ(host.ops, story.expected) << story.name;
  }
}

TEST(TempoDlg, UnitReadFromTheButtons) {
  RecordingHost host;
  host.dlg.OnInitDialog();
  host.texts[IDC_SAMPLERATE] = "48000";
  // Replaces the checked set without notifying the dialog. The unit changes only when the
  // following Type causes a recalculation that reads the buttons again.
  host.checkedButtons = {IDC_UNIT_SAMPLES};
  host.Type("120");
  EXPECT_EQ(host.dlg.Unit(), 2);
  EXPECT_EQ(host.texts[IDC_STATUS], " Status: Beat lengths in samples @ 120.00 BPM");
  // A quarter note at 120 BPM is half a second, which is 24000 samples at 48000 per second.
  EXPECT_EQ(host.texts[IDC_NOTE_1_4], "24000.00");
  host.checkedButtons.clear();
  host.Type("120");
  EXPECT_EQ(host.dlg.Unit(), -1);
  // With no button checked the unit is -1 and its name is empty, which leaves the two spaces in
  // the status.
  EXPECT_EQ(host.texts[IDC_STATUS], " Status: Beat lengths in  @ 120.00 BPM");
  host.checkedButtons = {IDC_UNIT_MS, IDC_UNIT_SAMPLES};  // the last checked one counts
  host.Type("120");
  EXPECT_EQ(host.dlg.Unit(), 2);
}

TEST(TempoDlg, InvalidTempoKeepsTheLastResults) {
  RecordingHost host;
  host.dlg.OnInitDialog();
  host.Type("120");
  // The filter lets "-5" stand as a number; it is the recalculation that turns it down. The 500.00
  // checked below is left from 120.
  host.Type("-5");
  EXPECT_EQ(host.texts[IDC_STATUS], kPrompt);
  EXPECT_EQ(host.texts[IDC_NOTE_1_4], "500.00");
}

TEST(TempoDlg, ScaledTextRefusedByTheFilterLeavesTheTempo) {
  RecordingHost host;
  host.dlg.OnInitDialog();
  // Goes through Type so that the filter has seen 1e308 as a good text and can put it back when it
  // refuses the scaled one.
  host.Type("1e308");
  host.dlg.OnCommand(IDC_DOUBLE, kButtonClicked);  // 2e308 is no finite double: "inf" is refused
  EXPECT_EQ(host.texts[IDC_BPM], "1e308");
}

// OnInitDialog is left out on purpose: ops then starts empty, and the last check proves that an
// unhandled command does not even read a control.
TEST(TempoDlg, UnboundCommandsAreNotHandled) {
  RecordingHost host;
  EXPECT_FALSE(host.dlg.OnCommand(IDC_BPM, kButtonClicked));
  EXPECT_FALSE(host.dlg.OnCommand(IDC_NOTE_1_1, kEditChanged));  // result boxes reach no handler
  EXPECT_FALSE(host.dlg.OnCommand(IDCANCEL, kButtonClicked));
  EXPECT_TRUE(host.ops.empty());
}

TEST(TempoDlg, FileExitEndsWithStatus2) {
  RecordingHost host;
  try {
    host.dlg.OnCommand(ID_FILE_EXIT, kMenuCommand);
    // Reached only if OnCommand comes back, which would mean that EndProcess was not called.
    FAIL() << "File > Exit returned";
  } catch (const ExitRequested& exit) {
    EXPECT_EQ(exit.nStatus, 2);
  }
}

TEST(TempoDlg, BlueTextForEveryControl) {
  // Control id 0 gets no colour of its own, while the ids below, the static label included, all
  // get blue.
  EXPECT_FALSE(CTempoDlg::OnCtlColor(0).has_value());
  for (int id : {IDC_STATIC, IDC_BPM, IDC_STATUS, IDC_SAMPLERATE, IDC_NOTE_1_256T}) {
    EXPECT_EQ(CTempoDlg::OnCtlColor(id), (TextColour{0, 0, 255})) << id;
  }
}

}  // namespace
}  // namespace notravo
