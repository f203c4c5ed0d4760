// Builds only if the window's behaviour header and <windows.h> coexist with
// the platform header included first (its macros defined before our names).
#include <windows.h>

#include "ui/tempo_dlg.h"

static_assert(notravo::kEditChanged == EN_CHANGE);
static_assert(notravo::kButtonClicked == BN_CLICKED);
