#include <cstdio>

#include "app/qt/tempo_app.h"

int main(int argc, char** argv) {
  // --help and --version answer without a display; every other argument is
  // handed to Qt (display and platform options).
  if (const auto answer = notravo::InformationalAnswer(argc, argv)) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  notravo::CTempoApp app(argc, argv);
  return app.InitInstance();
}
