#pragma once
// One pass of dialog data exchange: the dialog whose controls are read or filled, and the
// direction. Controls are found by their control id, which each carries as its objectName.

#include <QString>

class QWidget;

class CDataExchange
{
public:
    // saveAndValidate: true reads the controls into the values, false shows the values.
    CDataExchange(QWidget* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    // The dialog's control with that id (its objectName is the id in decimal); nullptr when the
    // dialog has none.
    QWidget* PrepareCtrl(int controlId) const;

    QWidget* const m_pDlgWnd;
    const bool m_bSaveAndValidate;
};
