/*
 * Sends one print job to CUPS over a connection of its own. Create looks up the printer, connects
 * and creates the job; each document then goes through StartDocument, Write calls and
 * FinishDocument, and Close ends the job and asks the scheduler for its state. The flags
 * inDocument and done guard that order, and a job that was neither closed nor cancelled is
 * cancelled when the object goes.
 */
#include "platform/CupsPrintJob.h"

#include <cups/cups.h>

struct CupsPrintJob::Impl
{
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    http_t* http = nullptr;
    int jobId = 0;
    bool inDocument = false;
    bool done = false; // closed or cancelled

    // Create can stop at any step, so each handle is released only when it was obtained.
    ~Impl()
    {
        if (info)
            cupsFreeDestInfo(info);
        if (http)
            httpClose(http);
        if (dest)
            cupsFreeDests(1, dest);
    }
};

namespace {

QString SpoolerText(const char* what)
{
    // CUPS keeps the last error per thread and a later request overwrites it, so this has to run
    // right after the failing call. Without a message, the text for the status code is used.
    const char* text = cupsLastErrorString();
    return QString::fromUtf8(what) + QStringLiteral(": ") +
           (text && *text ? QString::fromUtf8(text) : QString::fromUtf8(ippErrorString(cupsLastError())));
}

} // namespace

CupsPrintJob::CupsPrintJob(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

CupsPrintJob::~CupsPrintJob()
{
    if (!d->done)
        Cancel();
}

std::unique_ptr<CupsPrintJob> CupsPrintJob::Create(const QString& printer, const QString& title,
                                                   const QList<QPair<QString, QString>>& options, QString& error)
{
    auto impl = std::make_unique<Impl>();
    const QByteArray name = printer.toUtf8();
    if (!printer.isEmpty())
        impl->dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!impl->dest) {
        error = SpoolerText("The printer is not known to the spooler");
        return nullptr;
    }
    impl->http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!impl->http) {
        error = SpoolerText("The spooler cannot be reached");
        return nullptr;
    }
    impl->info = cupsCopyDestInfo(impl->http, impl->dest);
    if (!impl->info) {
        error = SpoolerText("The printer's information cannot be read");
        return nullptr;
    }
    cups_option_t* cupsOptions = nullptr;
    int count = 0;
    // cupsAddOption copies the strings and may move the array, so temporaries will do, and the
    // count and pointer are taken anew each time.
    for (const auto& [option, value] : options)
        count = cupsAddOption(option.toUtf8().constData(), value.toUtf8().constData(), count, &cupsOptions);
    const QByteArray titleBytes = title.toUtf8();
    const ipp_status_t status = cupsCreateDestJob(impl->http, impl->dest, impl->info, &impl->jobId,
                                                  titleBytes.constData(), count, cupsOptions);
    cupsFreeOptions(count, cupsOptions);
    // Success codes run up to this one, so a job accepted with ignored or substituted options
    // still passes; the id must be positive as well.
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE || impl->jobId <= 0) {
        error = SpoolerText("The spooler refused the job");
        return nullptr;
    }
    return std::unique_ptr<CupsPrintJob>(new CupsPrintJob(std::move(impl)));
}

int CupsPrintJob::JobId() const
{
    return d->jobId;
}

bool CupsPrintJob::Fail(const QString& what)
{
    SetErrorText(SpoolerText(what.toUtf8().constData()));
    return false;
}

bool CupsPrintJob::StartDocument(const QString& name, const char* format, bool last)
{
    if (d->done || d->inDocument)
        return Fail(QStringLiteral("The job cannot take another document"));
    const QByteArray nameBytes = name.toUtf8();
    // HTTP_STATUS_CONTINUE means the server is ready for the document's data; only then is the
    // document marked open for Write.
    if (cupsStartDestDocument(d->http, d->dest, d->info, d->jobId, nameBytes.constData(), format, 0, nullptr,
                              last ? 1 : 0) != HTTP_STATUS_CONTINUE)
        return Fail(QStringLiteral("The spooler refused the document"));
    d->inDocument = true;
    return true;
}

bool CupsPrintJob::Write(const char* data, qint64 size)
{
    if (!d->inDocument)
        return Fail(QStringLiteral("No document is open"));
    while (size > 0) {
        // At most 1 MiB goes out at a time: 2.5 MiB takes two full pieces and one of 524288 bytes.
        // A size of 0 sends nothing and succeeds.
        const size_t piece = static_cast<size_t>(std::min<qint64>(size, 1 << 20));
        if (cupsWriteRequestData(d->http, data, piece) != HTTP_STATUS_CONTINUE)
            return Fail(QStringLiteral("The spooler did not take the data"));
        data += piece;
        size -= static_cast<qint64>(piece);
    }
    return true;
}

bool CupsPrintJob::FinishDocument()
{
    if (!d->inDocument)
        return Fail(QStringLiteral("No document is open"));
    // Cleared before the call, so that a Cancel after a refused document does not finish it a
    // second time.
    d->inDocument = false;
    if (cupsFinishDestDocument(d->http, d->dest, d->info) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return Fail(QStringLiteral("The spooler refused the document"));
    return true;
}

bool CupsPrintJob::Close()
{
    if (d->done)
        return ErrorText().isEmpty();
    if (d->inDocument && !FinishDocument()) {
        Cancel();
        return false;
    }
    // From here on the destructor no longer cancels the job, even if the close is refused.
    d->done = true;
    if (cupsCloseDestJob(d->http, d->dest, d->info, d->jobId) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return Fail(QStringLiteral("The spooler refused the job"));

    // A job the scheduler has given up on already is no success.
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 cupsGetOption("printer-uri-supported", d->dest->num_options, d->dest->options));
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", d->jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    const char* wanted[] = {"job-state", "job-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    // cupsDoRequest frees the request, so only the response is deleted below. Without a response
    // the result stays true; only a cancelled or aborted state turns it false.
    ipp_t* response = cupsDoRequest(d->http, request, "/");
    bool ok = true;
    if (response) {
        const int state = ippGetInteger(ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0);
        if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) {
            const char* message = ippGetString(ippFindAttribute(response, "job-state-message", IPP_TAG_TEXT), 0, nullptr);
            SetErrorText(QStringLiteral("The spooler cancelled the job") +
                         (message && *message ? QStringLiteral(": ") + QString::fromUtf8(message) : QString()));
            ok = false;
        }
        ippDelete(response);
    }
    return ok;
}

void CupsPrintJob::Cancel()
{
    if (d->done)
        return;
    // Set first, so that later calls, the destructor's included, do not cancel the job again.
    d->done = true;
    if (d->inDocument) {
        // The document is cut off; the job goes with it.
        d->inDocument = false;
        cupsFinishDestDocument(d->http, d->dest, d->info);
    }
    cupsCancelDestJob(d->http, d->dest, d->jobId);
}
