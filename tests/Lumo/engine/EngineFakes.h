#pragma once
// Pages, destinations and a snapshot that the print engine's tests drive the loop and the
// destinations with. Destination calls and the task's signals go into one log in the order they
// happen on the print thread.

#include "Lumo/engine/CPrintTask.h"
#include "Lumo/engine/CPrintTo.h"
#include "Lumo/engine/DestinationSettings.h"
#include "Lumo/engine/PrintSnapshot.h"
#include "Lumo/jobs/CPage.h"
#include "platform/Event.h"
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <mutex>
#include <stdexcept>

class DeviceContext;
struct PrinterPaper;

// A paper of a test printer: id, width and length in tenths of a millimetre, named "paper<id>"
// (which is also its media name).
PrinterPaper TestPaper(int id, int width, int length);

// A page whose answers are set by the test. Draw paints into the context of the bitmap tests.
class FakePage : public CPage
{
public:
    explicit FakePage(const CString& name, int copies = 1) : CPage(nullptr, copies), name(name), reference(name) {}

    std::unique_ptr<CPage> Clone() const override { return std::unique_ptr<CPage>(new FakePage(*this)); }
    bool IsScript() const override { return script; }
    CString GetDisplayName(bool full) const override { return full ? QStringLiteral("Full ") + name : name; }
    CString GetReference() const override { return reference; }
    int GetCopies() const override { return m_copies; }
    void GetSize(float out[2]) const override
    {
        out[0] = width;
        out[1] = height;
    }
    float GetWidth() const override { return width; }
    float GetHeight() const override { return height; }
    int GetAlignment() const override { return alignment; }
    int GetCutMarkKind() const override { return cutKind; }
    CutMarks GetCutMarks() const override { return cutMarks; }
    QList<CutLine> GetCutLines() const override { return cutLines; }
    bool IsSpool(CString* printer) const override
    {
        if (spool && printer)
            *printer = spoolPrinter;
        return spool;
    }
    Archive* OpenSpoolData(int* length, int part) override;
    void CloseSpoolData(Archive* archive) override;
    bool Render(RenderDevice&, const QRect&, const ImageSize&) override { return false; }

    CString name;
    CString reference;
    bool script = false;
    float width = 6;
    float height = 4;
    int alignment = 0;
    int cutKind = 0;
    CutMarks cutMarks;
    QList<CutLine> cutLines;
    bool spool = false;
    CString spoolPrinter;
    // Spool data per part (-1 the whole page); a part without data opens nothing.
    std::map<int, QByteArray> spoolData;
    // Added to the length that the data claims (more than it holds: a short read).
    int spoolLengthExtra = 0;
    int openSpool = 0; // data opened and not closed yet

private:
    FakePage(const FakePage&) = default;
};

// The log of one run, shared by the destination and the signal recorder.
class RunLog
{
public:
    void Add(const QString& entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries << entry;
    }
    QStringList Entries() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

// A destination that logs every call of the bracket and fails or throws where told.
class LoggingDestination : public CPrintTo
{
public:
    LoggingDestination(const DestinationSettings& settings, RunLog& log) : CPrintTo(settings), m_log(log) {}

    bool CanPrintSpool() override { return canSpool; }
    bool SetSpoolMode(bool on) override
    {
        m_log.Add(QStringLiteral("SetSpoolMode %1").arg(on));
        return std::exchange(spoolMode, on);
    }
    bool Open() override { return Step(QStringLiteral("Open"), true); }
    bool StartDocument() override
    {
        return Step(QStringLiteral("StartDocument %1 %2/%3").arg(MakeDocumentName()).arg(GetPart()).arg(GetParts()),
                    true);
    }
    bool RenderPage(const std::shared_ptr<CPage>& page) override
    {
        if (onRender)
            onRender(*page);
        return Step(QStringLiteral("RenderPage ") + page->GetDisplayName(false), true);
    }
    bool EndPage(bool ok) override { return Step(QStringLiteral("EndPage %1").arg(ok), ok); }
    bool EndDocument(bool ok) override { return Step(QStringLiteral("EndDocument %1").arg(ok), ok); }
    bool Close(bool ok) override { return Step(QStringLiteral("Close %1").arg(ok), ok); }

    // A step whose log entry starts with failAt fails with the error text; throwAt throws.
    QString failAt;
    QString throwAt;
    bool canSpool = true;
    bool spoolMode = false;
    std::function<void(CPage&)> onRender;

private:
    bool Step(const QString& entry, bool result)
    {
        m_log.Add(entry);
        if (!throwAt.isEmpty() && entry.startsWith(throwAt))
            throw std::runtime_error(("thrown at " + entry).toStdString());
        if (!failAt.isEmpty() && entry.startsWith(failAt)) {
            SetLastErrorText(QStringLiteral("failed at ") + entry);
            return false;
        }
        return result;
    }

    RunLog& m_log;
};

// The snapshot of a test: settings, cutting, and the destination that each run gets.
class FakeSnapshot : public PrintSnapshot
{
public:
    void TakeEditedConfiguration() override { ++taken; }
    std::unique_ptr<CPrintTo> CreateDestination() override { return makeDestination ? makeDestination() : nullptr; }
    CString GetDestinationNameUnc() const override { return uncName; }
    bool GetBreakupJob() const override { return breakupJob; }
    int GetBreakupJobInto() const override { return breakupJobInto; }
    void ForceCutMarks() override { settings.CutMarksOn = true; }

    DestinationSettings settings;
    std::function<std::unique_ptr<CPrintTo>()> makeDestination;
    CString uncName = QStringLiteral("\\\\HOST\\Printer");
    bool breakupJob = false;
    int breakupJobInto = 0;
    int taken = 0;
};
