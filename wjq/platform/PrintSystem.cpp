/*
 * Turns what a printer supports into device modes and device modes into spooler job options, and
 * keeps the print system that the process uses. DocumentProperties ties the steps together: it
 * reads the capabilities, builds the default mode, fits the caller's mode over it, optionally
 * shows the dialog, and writes the bytes last. DefaultDevMode, FitDevMode and JobOptions work on
 * their arguments alone, so they need no spooler. The only shared state here is the installed
 * pointer behind Global and SetGlobal.
 */
#include "platform/PrintSystem.h"

#include "platform/CupsPrintSystem.h"
#include "platform/PrinterOptionsDialog.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Null means that nothing is installed. The pointer does not own its object.
std::atomic<PrintSystem*> g_installed{nullptr};

} // namespace

const PrinterPaper* PrinterCapabilities::PaperById(int id) const
{
    for (const PrinterPaper& paper : papers)
        if (paper.id == id)
            return &paper;
    return nullptr;
}

const PrinterOption* PrinterCapabilities::OptionByName(const QString& name) const
{
    for (const PrinterOption& option : options)
        if (option.name == name)
            return &option;
    return nullptr;
}

PrintSystem& PrintSystem::Global()
{
    if (PrintSystem* installed = g_installed.load())
        return *installed;
    // Built on the first call that finds nothing installed, so a process that installs its own
    // system beforehand does not construct this one here.
    static CupsPrintSystem cups;
    return cups;
}

PrintSystem* PrintSystem::SetGlobal(PrintSystem* system)
{
    // Swaps in one atomic step, so the pointer returned is exactly the one replaced, which
    // ScopedPrintSystem needs to restore it.
    return g_installed.exchange(system);
}

DevMode PrintSystem::DefaultDevMode(const PrinterCapabilities& caps)
{
    DevMode dm;
    dm.fields = DM_ORIENTATION | DM_COPIES | DM_PRINTQUALITY;
    dm.orientation = caps.defaultOrientation;
    dm.copies = 1;
    // The field is a short, so the resolution is held within 1..32767 before it is narrowed.
    dm.printQuality = static_cast<short>(std::clamp(caps.dpi, 1, 0x7FFF));
    // The index is -1 for an empty paper list; the mode then carries no paper from here.
    if (caps.defaultPaper >= 0 && caps.defaultPaper < caps.papers.size())
    {
        const PrinterPaper& paper = caps.papers.at(caps.defaultPaper);
        dm.SetPaper(paper.id, paper.width, paper.length, paper.name);
    }
    for (const PrinterOption& option : caps.options)
        if (!option.defaultValue.isEmpty())
            dm.SetOption(option.name, option.defaultValue);
    return dm;
}

DevMode PrintSystem::FitDevMode(const PrinterCapabilities& caps, const DevMode& in)
{
    // Starting from the default means that a refused field keeps the printer's own value: 5 copies
    // on a printer with maxCopies 1 stays at 1.
    DevMode dm = DefaultDevMode(caps);
    if ((in.fields & DM_ORIENTATION) && caps.orientations.contains(in.orientation))
        dm.orientation = in.orientation;
    if ((in.fields & DM_COPIES) && in.copies >= 1 && in.copies <= caps.maxCopies)
        dm.copies = in.copies;
    // A paper id takes precedence over a size. When the id is unknown the default paper stays, and
    // the width and length beside it are not tried.
    if ((in.fields & DM_PAPERSIZE) != 0)
    {
        if (const PrinterPaper* paper = caps.PaperById(in.paperSize))
            dm.SetPaper(paper->id, paper->width, paper->length, paper->name);
    }
    else if ((in.fields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH) && caps.customSizes &&
             in.paperWidth >= caps.customMinWidth && in.paperWidth <= caps.customMaxWidth &&
             in.paperLength >= caps.customMinLength && in.paperLength <= caps.customMaxLength)
    {
        dm.SetCustomSize(in.paperWidth, in.paperLength);
    }
    for (const auto& [name, value] : in.options)
    {
        const PrinterOption* option = caps.OptionByName(name);
        if (!option)
            continue;
        // An option value is taken only when it is among the printer's choices; otherwise the
        // default set above remains.
        for (const PrinterOption::Choice& choice : option->choices)
            if (choice.value == value)
                dm.SetOption(name, value);
    }
    return dm;
}

QList<QPair<QString, QString>> PrintSystem::JobOptions(const PrinterCapabilities& caps, const DevMode& dm)
{
    QList<QPair<QString, QString>> options;
    // A paper that is unknown or has no media name falls through to its measurements: 2100 by 2970
    // tenths gives Custom.210.0x297.0mm.
    const PrinterPaper* paper = (dm.fields & DM_PAPERSIZE) ? caps.PaperById(dm.paperSize) : nullptr;
    if (paper && !paper->media.isEmpty())
        options.append({QStringLiteral("media"), paper->media});
    else if ((dm.fields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH))
        options.append({QStringLiteral("media"), QStringLiteral("Custom.%1x%2mm")
                                                      .arg(dm.paperWidth / 10.0, 0, 'f', 1)
                                                      .arg(dm.paperLength / 10.0, 0, 'f', 1)});
    if (dm.fields & DM_ORIENTATION)
        options.append({QStringLiteral("orientation-requested"),
                        dm.orientation == DMORIENT_LANDSCAPE ? QStringLiteral("4") : QStringLiteral("3")});
    if (dm.fields & DM_COPIES)
        options.append({QStringLiteral("copies"), QString::number(dm.copies)});
    // The paper above already decides the media, so an option of that name is left out rather than
    // sent twice.
    for (const auto& [name, value] : dm.options)
        if (name != QLatin1String("media") && caps.OptionByName(name))
            options.append({name, value});
    return options;
}

int PrintSystem::DriverEscape(const QString&, int, const QByteArray&, QByteArray&)
{
    return 0;
}

int PrintSystem::DocumentProperties(QWidget* owner, const QString& printer, QByteArray* out, const QByteArray* in,
                                    DWORD mode)
{
    PrinterCapabilities caps;
    if (!Capabilities(printer, caps))
        return -1;
    DevMode dm = DefaultDevMode(caps);
    if (mode == 0)
        return dm.ToBytes().size();
    if (!(mode & DM_OUT_BUFFER) || !out)
        return -1;
    if ((mode & DM_IN_BUFFER) && in)
    {
        DevMode given;
        // Bytes that do not parse are ignored, and the printer's default mode is used.
        if (DevMode::Parse(*in, given))
            dm = FitDevMode(caps, given);
    }
    // Cancelling returns before the output is written, so the caller's buffer keeps its old
    // content.
    if (mode & DM_IN_PROMPT)
    {
        if (ShowOptionsDialog(owner, printer, caps, dm) != IDOK)
            return IDCANCEL;
    }
    *out = dm.ToBytes();
    return IDOK;
}

int PrintSystem::ShowOptionsDialog(QWidget* owner, const QString& printer, const PrinterCapabilities& caps, DevMode& dm)
{
    PrinterOptionsDialog dialog(printer, caps, dm, owner);
    return dialog.Run();
}
