#include "app/tempo_app.h"

int main(int argc, char** argv) {
  // The command line is handed to Qt alone (display and platform options);
  // the program itself takes none.
  notravo::CTempoApp app(argc, argv);
  return app.InitInstance();
}
