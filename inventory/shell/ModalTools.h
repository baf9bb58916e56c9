#pragma once
// Helpers of the small tool dialogs: one page, no tabs, a bold Close button.

class QWidget;
class TPageDialog;

// Hides OK, Reset and the tab bar; Cancel reads "Close" in bold.
void MakeCloseOnlyDialog(TPageDialog* dialog);
void SetBoldFont(QWidget* widget);
