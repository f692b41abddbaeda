// Quillmark: the print server's program. The Qt application object comes first, since every
// window and box needs it; the application object then runs the whole life of the program.
#include "Lumo/app/CLumoEXE.h"
#include "Lumo/app/CMainDlg_Print.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CLumoEXE app;
    app.SetMainDialogFactory([] { return std::make_unique<CMainDlg_Print>(); });
    return app.RunApplication();
}
