/*
 * Builds the button row as a child of the dialog, which thus owns it; the caller still has to put
 * it into a layout.
 */
#include "Lumo/controls/DialogButtons.h"

#include <QDialog>
#include <QPushButton>

QDialogButtonBox* MakeDialogButtons(QDialog* dialog, QDialogButtonBox::StandardButtons buttons)
{
    auto* box = new QDialogButtonBox(buttons, dialog);
    const struct
    {
        QDialogButtonBox::StandardButton button;
        const char* id;
    } ids[] = {{QDialogButtonBox::Ok, "1"}, {QDialogButtonBox::Cancel, "2"}, {QDialogButtonBox::Apply, "12321"}};
    // button() gives null for a button that was not requested, so that entry is skipped.
    for (const auto& entry : ids)
        if (QPushButton* button = box->button(entry.button))
            button->setObjectName(QLatin1String(entry.id));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}
