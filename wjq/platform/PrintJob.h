#pragma once
// One job of the print spooler: documents in a format (a MIME type, "application/vnd.cups-raw"
// for data that the printer takes as it stands), each written in pieces and finished, and the job
// closed. Every call answers false with the spooler's text in ErrorText() when the spooler refuses
// or cancels the job; a job dropped without Close is cancelled.

#include <QByteArray>
#include <QString>

constexpr const char* kPrintFormatPdf = "application/pdf";
constexpr const char* kPrintFormatRaw = "application/vnd.cups-raw";

class PrintJob
{
public:
    virtual ~PrintJob() = default;

    // Starts a document; last tells the spooler that no document follows in this job.
    virtual bool StartDocument(const QString& name, const char* format, bool last) = 0;
    virtual bool Write(const char* data, qint64 size) = 0;
    bool Write(const QByteArray& data) { return Write(data.constData(), data.size()); }
    virtual bool FinishDocument() = 0;
    // Closes the job once its documents are finished: false when the spooler did not take it.
    virtual bool Close() = 0;
    // Cancels the job with what it holds.
    virtual void Cancel() = 0;

    const QString& ErrorText() const { return m_error; }

protected:
    void SetErrorText(const QString& text)
    {
        if (m_error.isEmpty())
            m_error = text;
    }

private:
    QString m_error;
};
