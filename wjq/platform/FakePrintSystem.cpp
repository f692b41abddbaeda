/*
 * Keeps printers and print jobs in memory and answers print calls from them. CreateJob appends a
 * record to the public jobs list and returns a FakeJob that writes into that record by index, so a
 * test can read what was sent even after the job object is gone. A job must start a document
 * before it writes, and finish it before it closes. Queries about a printer look it up by name and
 * leave their output untouched when it is unknown.
 */
#include "platform/FakePrintSystem.h"

#include "platform/PrintJob.h"

namespace {

// A job that keeps what it is sent in the print system's list.
class FakeJob final : public PrintJob
{
public:
    // The index, unlike a reference to the record, stays right when later jobs make the list grow.
    // It holds as long as no earlier record is removed and the print system outlives the job.
    FakeJob(FakePrintSystem& system, qsizetype index) : m_system(system), m_index(index) {}
    ~FakeJob() override
    {
        // A job dropped without a successful Close counts as cancelled, so the record shows that
        // it was abandoned.
        if (!Job().closed)
            Cancel();
    }

    bool StartDocument(const QString& name, const char* format, bool) override
    {
        // One document at a time, and none after Close or Cancel; a refusal leaves the record as
        // it was.
        if (Job().closed || Job().cancelled || m_open)
            return Refuse();
        Job().documents.append({name, QString::fromLatin1(format), QByteArray()});
        m_open = true;
        return true;
    }
    bool Write(const char* data, qint64 size) override
    {
        if (!m_open)
            return Refuse();
        // The open document is the last one, because StartDocument appends and refuses to open a
        // second. Successive writes join into one block of data.
        Job().documents.last().data.append(data, size);
        return true;
    }
    bool FinishDocument() override
    {
        if (!m_open)
            return Refuse();
        m_open = false;
        return true;
    }
    bool Close() override
    {
        // An unfinished document blocks Close, and the job then stays open for another try after
        // FinishDocument.
        if (m_open || Job().cancelled)
            return Refuse();
        Job().closed = true;
        return true;
    }
    void Cancel() override { Job().cancelled = true; }

private:
    FakePrintSystem::Job& Job() { return m_system.jobs[m_index]; }
    bool Refuse()
    {
        SetErrorText(QStringLiteral("The fake spooler refused the call"));
        return false;
    }

    FakePrintSystem& m_system;
    qsizetype m_index;
    bool m_open = false;
};

} // namespace

int FakePrintSystem::DriverEscape(const QString& printer, int escape, const QByteArray& in, QByteArray& out)
{
    // Without a handler the answer is 0 and the output buffer is not touched.
    return driverEscape ? driverEscape(printer, escape, in, out) : 0;
}

std::unique_ptr<PrintJob> FakePrintSystem::CreateJob(const QString& printer, const QString& title,
                                                     const QList<QPair<QString, QString>>& options, QString& error)
{
    if (!m_printers.contains(printer) || !refuseJobs.isEmpty()) {
        // The test's own text wins when both reasons apply. A refused job leaves no record in the
        // list.
        error = refuseJobs.isEmpty() ? QStringLiteral("The printer is not known to the spooler") : refuseJobs;
        return nullptr;
    }
    Job job;
    job.printer = printer;
    job.title = title;
    job.options = options;
    jobs.append(job);
    return std::make_unique<FakeJob>(*this, jobs.size() - 1);
}

void FakePrintSystem::AddPrinter(const QString& name, const PrinterCapabilities& caps, const QString& icmProfile)
{
    // Replacing a printer keeps its place in the order; the map alone would list names sorted.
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
    // No other printer takes over as default. The next AddPrinter call fills the gap, even if it
    // only replaces a known printer.
    if (m_default == name)
        m_default.clear();
}

PrinterCapabilities FakePrintSystem::PhotoPrinter(const QString& driver)
{
    PrinterCapabilities caps;
    caps.driver = driver;
    // Sizes are in tenths of a millimetre: 8.5 in is 215.9 mm, so 2159.
    caps.papers = {
        {1, QStringLiteral("Letter"), QStringLiteral("na_letter_8.5x11in"), 2159, 2794, 32, 32, 32, 32},
        {9, QStringLiteral("A4"), QStringLiteral("iso_a4_210x297mm"), 2100, 2970, 32, 32, 32, 32},
        {258, QStringLiteral("4x6 in"), QStringLiteral("na_index-4x6_4x6in"), 1016, 1524, 0, 0, 0, 0},
    };
    // An index into the list above, counted from 0, and not a paper number: 2 is the entry with
    // number 258.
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
    // Recorded before the forced answer is considered, so forced calls are in the list too.
    documentPropertiesModes.append(mode);
    if (forcedAnswer && (mode & DM_OUT_BUFFER))
        return forcedAnswer(mode);
    return PrintSystem::DocumentProperties(owner, printer, out, in, mode);
}
