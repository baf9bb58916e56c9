#pragma once
// The tags that actions, menu items and tool buttons carry, so that a command is found by its
// number (the pages' popup menus, the tool buttons of pages in dialogs), and the help context
// kept on actions, sheets and pages.
class QObject;

namespace commandtag {
// Row and table commands: the main window's actions run them on the active page.
constexpr int RowAdd = 2221;
constexpr int RowDelete = 2222;
constexpr int RowDuplicate = 2223;
constexpr int RowEdit = 2224;
constexpr int SetFilter = 2236;
constexpr int Refresh = 2254;
constexpr int Save = 2255;
// Tab commands of the main window.
constexpr int CloseAllTabs = 2130;
constexpr int CloseCurrentTab = 2131;
}  // namespace commandtag

int TagOf(const QObject* object);
void SetTag(QObject* object, int tag);
int HelpContextOf(const QObject* object);
void SetHelpContext(QObject* object, int context);
