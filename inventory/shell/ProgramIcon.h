#pragma once
// The program's own icons (toolbar actions, tabs): SVG drawings in the resources, sharp at any
// scale.
#include <QIcon>

// The icon drawn in ":/qiv/icons/<name>.svg". Qt's svg icon engine draws it at the size asked;
// where that plugin is missing, it is drawn here at the sizes toolbars and tabs use, up to 200 %.
QIcon ProgramIcon(const char* name);
