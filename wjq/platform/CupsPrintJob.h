#pragma once
// A job of the CUPS spooler on a connection of its own: created with its options, documents sent
// with cupsStartDestDocument and cupsWriteRequestData, closed with cupsCloseDestJob. A job that
// the scheduler has cancelled or aborted by the time it is closed counts as refused.

#include "platform/PrintJob.h"

#include <QList>
#include <QPair>
#include <memory>

class CupsPrintJob : public PrintJob
{
public:
    // Null with the spooler's text in error when the job cannot be made.
    static std::unique_ptr<CupsPrintJob> Create(const QString& printer, const QString& title,
                                                const QList<QPair<QString, QString>>& options, QString& error);
    ~CupsPrintJob() override;

    bool StartDocument(const QString& name, const char* format, bool last) override;
    bool Write(const char* data, qint64 size) override;
    bool FinishDocument() override;
    bool Close() override;
    void Cancel() override;

    int JobId() const;

private:
    struct Impl;
    explicit CupsPrintJob(std::unique_ptr<Impl> impl);
    bool Fail(const QString& what);
    std::unique_ptr<Impl> d;
};
