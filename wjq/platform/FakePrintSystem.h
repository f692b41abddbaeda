#pragma once
// A print system in memory, for tests: printers with the capabilities and colour profiles that a
// test gives them, a default printer, and answers of the document properties that a test may
// force (a driver that fails, a dialog cancelled). Install it with ScopedPrintSystem.

#include "platform/PrintSystem.h"

#include <QMap>
#include <functional>

class FakePrintSystem : public PrintSystem
{
public:
    struct Printer
    {
        PrinterCapabilities caps;
        QString icmProfile;
    };

    // Adds (or replaces) a printer; the first one added becomes the default.
    void AddPrinter(const QString& name, const PrinterCapabilities& caps, const QString& icmProfile = QString());
    void RemovePrinter(const QString& name);
    void SetDefaultPrinter(const QString& name) { m_default = name; }

    // Capabilities of a small photo printer: Letter (1), A4 (9) and 4x6 in (256 + 2, the default),
    // custom sizes, both orientations, 300 dpi and a colour-mode option.
    static PrinterCapabilities PhotoPrinter(const QString& driver = QStringLiteral("Fake Photo"));

    // The jobs that were made, in order, with what they were sent.
    struct Document
    {
        QString name;
        QString format;
        QByteArray data;
    };
    struct Job
    {
        QString printer;
        QString title;
        QList<QPair<QString, QString>> options;
        QList<Document> documents;
        bool closed = false;
        bool cancelled = false;
    };
    QList<Job> jobs;
    // When not empty, new jobs are refused with this text.
    QString refuseJobs;
    // The drivers' private escape (none answers it when not set).
    std::function<int(const QString& printer, int escape, const QByteArray& in, QByteArray& out)> driverEscape;

    // When set, a call of DocumentProperties that fills a buffer answers this instead.
    std::function<int(DWORD mode)> forcedAnswer;
    // Calls of DocumentProperties so far, by their modes.
    QList<DWORD> documentPropertiesModes;

    QStringList Printers() override;
    QString DefaultPrinter() override;
    bool HasPrinter(const QString& printer) override;
    bool DriverName(const QString& printer, QString& driver) override;
    bool Capabilities(const QString& printer, PrinterCapabilities& caps) override;
    QString DeviceIcmProfile(const QString& printer, const QByteArray& devMode) override;
    int DriverEscape(const QString& printer, int escape, const QByteArray& in, QByteArray& out) override;
    std::unique_ptr<PrintJob> CreateJob(const QString& printer, const QString& title,
                                        const QList<QPair<QString, QString>>& options, QString& error) override;
    int DocumentProperties(QWidget* owner, const QString& printer, QByteArray* out, const QByteArray* in,
                           DWORD mode) override;

private:
    QStringList m_order;
    QMap<QString, Printer> m_printers;
    QString m_default;
};
