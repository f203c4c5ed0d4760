// F1 in a window asks for help on that window's topic. The windows only hand
// the request on; the application decides what opens.
#pragma once

#include <functional>

class QWidget;

namespace notravo {

using HelpHandler = std::function<void(QWidget& window, unsigned nContext)>;

}  // namespace notravo
