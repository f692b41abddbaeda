#pragma once
// What the two pages of the pack editor share: how their grids are made and read.

#include "Lumo/controls/CGridCtrl.h"
#include "Ostra/Variant.h"

#include <QStringList>

class QPushButton;
class QWidget;

// Makes a grid as the pack editor's pages use it (editable single-row list, a click or typing
// starts editing, no heading clicks, no column sizing): a heading row, a narrow heading column
// and one data column per heading, the last one taking the width left. id is the control id.
void SetUpPacksGrid(CGridCtrl& grid, int id, const QStringList& headings);

// The headings of a control's text "a|b|c".
QStringList SplitHeadings(const char* text);

// The body row that has the focus; -1 when none.
int CurrentRow(const CGridCtrl& grid);
// Focuses and selects row, or the last body row when row is past it; nothing without body rows.
void SelectNearestRow(CGridCtrl& grid, int row);

// A push button with a control id.
QPushButton* MakeButton(const QString& text, int id, QWidget* parent);

// An identity as a choice value: always a non-null text, so "" and a null id compare equal.
Variant IdValue(const CString& id);
