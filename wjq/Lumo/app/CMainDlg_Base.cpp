#include "Lumo/app/CMainDlg_Base.h"

#include <QStyle>

CMainDlg_Base::CMainDlg_Base(QWidget* parent) : QDialog(parent)
{
    // A damaged record leaves what could be read (or the default packs); the window opens anyway.
    m_packs.LoadPacks();
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
}
