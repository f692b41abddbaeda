// The pack editor's entry point, apart from the records so that they need no dialogs.

#include "Lumo/print/CPacks.h"

#include "Lumo/print/CPacksDlg.h"

bool CPacks::Edit(QWidget* parent, bool metric)
{
    CPacksDlg sheet(*this, metric, parent);
    if (sheet.DoModal() != QDialog::Accepted)
        return false;
    *this = sheet.Packs();
    return true;
}
