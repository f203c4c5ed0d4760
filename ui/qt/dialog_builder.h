// Builds Qt widgets from a window's description: the one place where dialog
// units, kinds and styles turn into Qt geometry, widgets and frames.
#pragma once

#include <QFont>
#include <QIcon>
#include <QRect>
#include <map>

#include "ui/dialog_template.h"
#include "ui/dialog_units.h"

class QStyle;
class QWidget;

namespace notravo {

// The template's font, or its fixed-pitch or sans-serif stand-in.
QFont ResolveFont(const FontTemplate& font);
// Base units from the metrics of the font the toolkit actually resolved.
DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect ToPixels(const ControlTemplate& control, DialogBaseUnits base);

// Every image of one icon, from the pixel source.
QIcon IconFor(int nIconId);

struct BuiltControls {
  std::map<int, QWidget*> byId;   // controls with an identifier
  std::vector<QWidget*> inOrder;  // all controls, template order
};

// Creates the controls as children of client, in template order, with the
// classic style, geometry, frames, alignment, focus policy and tab order.
BuiltControls BuildControls(const DialogTemplate& dialog, QWidget& client, QStyle& style);

}  // namespace notravo
