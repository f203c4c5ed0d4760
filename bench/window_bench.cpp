// From a key event in the tempo box to the status line and all 27 results
// written, on the offscreen platform, against the same number of plain text
// writes into the same widgets (the floor for any way of showing the results).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/note_table.h"
#include "ui/qt/tempo_window.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"

namespace {

notravo::QtTempoDialog& Window() {
  static notravo::QtTempoDialog* dialog = [] {
    auto* d = new notravo::QtTempoDialog;
    d->show();
    return d;
  }();
  return *dialog;
}

// Alternates 1 typed after "12" and Backspace: every event changes the tempo
// (121, 12, 121 ...) and recalculates everything.
void BM_KeystrokeToAllResults(benchmark::State& state) {
  auto& dialog = Window();
  auto* bpm = qobject_cast<QLineEdit*>(dialog.Control(notravo::IDC_BPM));
  bpm->setText(QStringLiteral("12"));
  bpm->setFocus();
  bool type = true;
  for (auto _ : state) {
    QTest::keyClick(bpm, type ? Qt::Key_1 : Qt::Key_Backspace);
    type = !type;
  }
}
BENCHMARK(BM_KeystrokeToAllResults)->Unit(benchmark::kMicrosecond);

void BM_PlainWrites(benchmark::State& state) {
  auto& dialog = Window();
  auto* status = qobject_cast<QLabel*>(dialog.Control(notravo::IDC_STATUS));
  std::array<QLineEdit*, notravo::kResultBoxes.size()> results{};
  for (std::size_t i = 0; i < results.size(); ++i) {
    results[i] = qobject_cast<QLineEdit*>(dialog.Control(notravo::kResultBoxes[i].nId));
  }
  const QString a = QStringLiteral("1234.56"), b = QStringLiteral("6543.21");
  const QString sa = QStringLiteral(" Status: Beat lengths in ms @ 121.00 BPM");
  const QString sb = QStringLiteral(" Status: Beat lengths in ms @ 12.00 BPM");
  bool flip = true;
  for (auto _ : state) {
    status->setText(flip ? sa : sb);
    for (QLineEdit* r : results) r->setText(flip ? a : b);
    flip = !flip;
  }
}
BENCHMARK(BM_PlainWrites)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
