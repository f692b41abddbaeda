#pragma once
// The print spooler as the program sees it: the printers and the default one, what each printer
// supports (its driver's make and model, papers with their ids, custom sizes, orientations,
// margins, resolution and further options), its colour profile, and the driver's document
// properties over the device modes of DevMode.h, with our own options dialog in place of the
// driver's. The CUPS implementation is the process-wide one; tests put a FakePrintSystem in its
// place.
//
// Paper ids: a size that has a Windows paper number keeps it (Letter 1, A4 9, ...); every other
// size of a printer's list gets 256 + its index in the list. Sizes are in tenths of a millimetre.

#include "platform/DevMode.h"
#include "platform/WinTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;
class PrintJob;

// The private escape of the drivers of our own make (ExtEscape with this code on a printer).
constexpr int kDriverEscapeCode = 0x7F00;

struct PrinterPaper
{
    int id = 0;
    QString name;  // as the printer names it for people ("A4", "4 x 6")
    QString media; // the name that the spooler takes as the "media" option
    int width = 0;
    int length = 0;
    // The margins that the printer cannot print on.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const PrinterPaper&) const = default;
};

// A further option of a printer, offered in the options dialog and carried in the driver-extra
// part of the device mode as name=value.
struct PrinterOption
{
    struct Choice
    {
        QString value;
        QString label;
        bool operator==(const Choice&) const = default;
    };
    QString name;  // the spooler's option name ("print-color-mode")
    QString label; // for people ("Color Mode")
    QList<Choice> choices;
    QString defaultValue;

    bool operator==(const PrinterOption&) const = default;
};

struct PrinterCapabilities
{
    QString driver; // the driver's make and model
    QList<PrinterPaper> papers;
    int defaultPaper = -1; // index in papers, -1 when the list is empty
    bool customSizes = false;
    int customMinWidth = 0;
    int customMinLength = 0;
    int customMaxWidth = 0;
    int customMaxLength = 0;
    QList<short> orientations{DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE};
    short defaultOrientation = DMORIENT_PORTRAIT;
    int dpi = 300;
    int maxCopies = 999;
    QList<PrinterOption> options;

    // The paper with that id, or null.
    const PrinterPaper* PaperById(int id) const;
    const PrinterOption* OptionByName(const QString& name) const;
};

class PrintSystem
{
public:
    virtual ~PrintSystem() = default;

    // The process-wide print system: the one installed by SetGlobal, else the CUPS one.
    static PrintSystem& Global();
    // Installs a print system for the process (null: CUPS again); returns the one it replaces.
    // The caller keeps ownership and restores the previous one before it is destroyed.
    static PrintSystem* SetGlobal(PrintSystem* system);

    // The names of the printers, in the spooler's order.
    virtual QStringList Printers() = 0;
    // The default printer's name; empty when there is none.
    virtual QString DefaultPrinter() = 0;
    // False when the spooler does not know the printer (it cannot be opened).
    virtual bool HasPrinter(const QString& printer) = 0;
    // The driver's make and model; false when the printer is not known.
    virtual bool DriverName(const QString& printer, QString& driver) = 0;
    // What the printer supports; false when it is not known.
    virtual bool Capabilities(const QString& printer, PrinterCapabilities& caps) = 0;
    // The full path of the colour profile that the printer's driver associates with the options of
    // devMode (which may be empty); empty when it has none or the printer is not known.
    virtual QString DeviceIcmProfile(const QString& printer, const QByteArray& devMode) = 0;

    // The private escape of the printer's driver: in is the request, out comes sized by the caller
    // and gets the answer. Returns what the driver answers; 0 or less when it does not know the
    // escape, which is what every CUPS printer answers.
    virtual int DriverEscape(const QString& printer, int escape, const QByteArray& in, QByteArray& out);

    // A new spooler job on the printer with the job options (name and value); null when the
    // spooler refuses it, with the spooler's text in error.
    virtual std::unique_ptr<PrintJob> CreateJob(const QString& printer, const QString& title,
                                                const QList<QPair<QString, QString>>& options, QString& error) = 0;

    // The driver's document properties over our device modes:
    //   mode 0: the size of the printer's device mode in bytes;
    //   DM_OUT_BUFFER: *out gets a device mode: the printer's default, with what a valid *in
    //   (DM_IN_BUFFER) sets that the printer supports; with DM_IN_PROMPT the options dialog is
    //   shown first, and cancelling it answers IDCANCEL with *out unchanged.
    // Answers IDOK; a negative number when the printer is not known or the arguments are wrong.
    virtual int DocumentProperties(QWidget* owner, const QString& printer, QByteArray* out, const QByteArray* in,
                                   DWORD mode);

    // The printer's default device mode.
    static DevMode DefaultDevMode(const PrinterCapabilities& caps);
    // devMode made to fit the printer: the default with every field and option of devMode that the
    // printer supports.
    static DevMode FitDevMode(const PrinterCapabilities& caps, const DevMode& devMode);
    // The spooler's job options for a device mode: media (or a custom size), orientation, copies,
    // resolution and the driver-extra options, as name and value.
    static QList<QPair<QString, QString>> JobOptions(const PrinterCapabilities& caps, const DevMode& devMode);

protected:
    // Shows the options dialog; IDOK (dm changed) or IDCANCEL.
    virtual int ShowOptionsDialog(QWidget* owner, const QString& printer, const PrinterCapabilities& caps, DevMode& dm);
};

// Installs a print system for a scope, then puts the previous one back.
class ScopedPrintSystem
{
public:
    explicit ScopedPrintSystem(PrintSystem& system) : m_previous(PrintSystem::SetGlobal(&system)) {}
    ~ScopedPrintSystem() { PrintSystem::SetGlobal(m_previous); }
    ScopedPrintSystem(const ScopedPrintSystem&) = delete;
    ScopedPrintSystem& operator=(const ScopedPrintSystem&) = delete;

private:
    PrintSystem* m_previous;
};
