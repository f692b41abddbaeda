#pragma once
// The row of OK, Cancel (and Apply) buttons at the foot of a dialog, with the design's control ids
// as object names (1 OK, 2 Cancel, 12321 Apply) and OK and Cancel tied to the dialog's accept()
// and reject(). Apply is left for the dialog to connect.

#include <QDialogButtonBox>

class QDialog;

QDialogButtonBox* MakeDialogButtons(QDialog* dialog,
                                    QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok |
                                                                                QDialogButtonBox::Cancel);
