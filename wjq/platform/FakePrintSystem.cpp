#include "platform/FakePrintSystem.h"

void FakePrintSystem::AddPrinter(const QString& name, const PrinterCapabilities& caps, const QString& icmProfile)
{
    if (!m_printers.contains(name))
        m_order.append(name);
    m_printers.insert(name, Printer{caps, icmProfile});
    if (m_default.isEmpty())
        m_default = name;
}

void FakePrintSystem::RemovePrinter(const QString& name)
{
    m_printers.remove(name);
    m_order.removeAll(name);
    if (m_default == name)
        m_default.clear();
}

PrinterCapabilities FakePrintSystem::PhotoPrinter(const QString& driver)
{
    PrinterCapabilities caps;
    caps.driver = driver;
    caps.papers = {
        {1, QStringLiteral("Letter"), QStringLiteral("na_letter_8.5x11in"), 2159, 2794, 32, 32, 32, 32},
        {9, QStringLiteral("A4"), QStringLiteral("iso_a4_210x297mm"), 2100, 2970, 32, 32, 32, 32},
        {258, QStringLiteral("4x6 in"), QStringLiteral("na_index-4x6_4x6in"), 1016, 1524, 0, 0, 0, 0},
    };
    caps.defaultPaper = 2;
    caps.customSizes = true;
    caps.customMinWidth = 889;
    caps.customMinLength = 1270;
    caps.customMaxWidth = 3048;
    caps.customMaxLength = 6096;
    caps.dpi = 300;
    caps.options = {PrinterOption{QStringLiteral("print-color-mode"),
                                  QStringLiteral("Color Mode"),
                                  {{QStringLiteral("color"), QStringLiteral("Color")},
                                   {QStringLiteral("monochrome"), QStringLiteral("Grayscale")}},
                                  QStringLiteral("color")}};
    return caps;
}

QStringList FakePrintSystem::Printers()
{
    return m_order;
}

QString FakePrintSystem::DefaultPrinter()
{
    return m_default;
}

bool FakePrintSystem::HasPrinter(const QString& printer)
{
    return m_printers.contains(printer);
}

bool FakePrintSystem::DriverName(const QString& printer, QString& driver)
{
    const auto it = m_printers.constFind(printer);
    if (it == m_printers.constEnd())
        return false;
    driver = it->caps.driver;
    return true;
}

bool FakePrintSystem::Capabilities(const QString& printer, PrinterCapabilities& caps)
{
    const auto it = m_printers.constFind(printer);
    if (it == m_printers.constEnd())
        return false;
    caps = it->caps;
    return true;
}

QString FakePrintSystem::DeviceIcmProfile(const QString& printer, const QByteArray&)
{
    const auto it = m_printers.constFind(printer);
    return it == m_printers.constEnd() ? QString() : it->icmProfile;
}

int FakePrintSystem::DocumentProperties(QWidget* owner, const QString& printer, QByteArray* out,
                                        const QByteArray* in, DWORD mode)
{
    documentPropertiesModes.append(mode);
    if (forcedAnswer && (mode & DM_OUT_BUFFER))
        return forcedAnswer(mode);
    return PrintSystem::DocumentProperties(owner, printer, out, in, mode);
}
