// Tap tempo for the page's script: the core's estimator behind plain
// functions. The script passes each tap's time from its monotonic clock in
// milliseconds and reads the estimate back as the calculator writes it.
#include <cstdint>
#include <span>
#include <string>

#include "core/tap_tempo.h"
#include "text_block.h"

extern "C" {

__attribute__((export_name("notravo_tap_create"))) notravo::TapTempo* notravo_tap_create() {
  return new notravo::TapTempo();
}

__attribute__((export_name("notravo_tap_destroy"))) void notravo_tap_destroy(
    notravo::TapTempo* tap) {
  delete tap;
}

// The outcome, the enum's own value (boundary.h names them for the script).
__attribute__((export_name("notravo_tap_tap"))) int notravo_tap_tap(notravo::TapTempo* tap,
                                                                    double timeMs) {
  return static_cast<int>(tap->Tap(timeMs));
}

__attribute__((export_name("notravo_tap_count"))) std::uint32_t notravo_tap_count(
    const notravo::TapTempo* tap) {
  return static_cast<std::uint32_t>(tap->TapCount());
}

// A block of one text, the estimate written with two decimals, or null while
// the run has no estimate yet.
__attribute__((export_name("notravo_tap_bpm_text"))) std::uint32_t* notravo_tap_bpm_text(
    const notravo::TapTempo* tap) {
  if (!tap->Bpm()) return nullptr;
  const std::string text = tap->BpmText();
  return notravo::web::NewTextBlock(0, std::span(&text, 1));
}

__attribute__((export_name("notravo_tap_reset"))) void notravo_tap_reset(notravo::TapTempo* tap) {
  tap->Reset();
}

}  // extern "C"
