#pragma once
// The print system over CUPS (libcups 2.4): the spooler that CUPS_SERVER names, else the
// machine's. Printers and their default come from the destinations; what a printer supports from
// its destination information (the IPP attributes, which CUPS also makes for queues with a PPD);
// its colour profile from the "cupsICCProfile" entries of its PPD, when it has one.

#include "platform/PrintSystem.h"

class CupsPrintSystem : public PrintSystem
{
public:
    QStringList Printers() override;
    QString DefaultPrinter() override;
    bool HasPrinter(const QString& printer) override;
    bool DriverName(const QString& printer, QString& driver) override;
    bool Capabilities(const QString& printer, PrinterCapabilities& caps) override;
    QString DeviceIcmProfile(const QString& printer, const QByteArray& devMode) override;
    std::unique_ptr<PrintJob> CreateJob(const QString& printer, const QString& title,
                                        const QList<QPair<QString, QString>>& options, QString& error) override;
};
