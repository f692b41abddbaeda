#pragma once
// Pages that print together in one run of the print task: the pages of one '@' job file, the loose
// files a batch-printing hot folder collected, a job file added from the Manual tab, or a batch the
// operator opens and fills with bitmap pages. It carries the job-header values of its job file and
// the job's RIP data, which printer output in raw-spool mode sends unchanged. Shared between the
// lists, queued signals and the print task as std::shared_ptr<CBatch>.

#include "Lumo/jobs/CRIPSpoolSource.h"
#include "Lumo/jobs/ItemState.h"
#include "Ostra/Guid.h"
#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <memory>

class CImageSource;

class CBatch : public CRIPSpoolSource
{
public:
    // A batch made by name: a new job id, nothing else.
    explicit CBatch(const CString& name);
    // A batch of a job file: the job-header values and the RIP data come from the source; the
    // name is the source's job name when none is given.
    explicit CBatch(std::shared_ptr<CImageSource> source, const CString* name = nullptr);
    CBatch(const CBatch&) = delete;
    CBatch& operator=(const CBatch&) = delete;
    virtual ~CBatch();

    // Both blocks follow the CRIPSpoolSource protocol; a batch answers its source's first block
    // from both.
    int GetRipData(void* buffer, int size) override;
    int GetRipData2(void* buffer, int size) override;

    // Deletes the hot-folder trigger file that closed the batch, once (errors ignored).
    void DeleteTriggerFile();

    // "word" followed by a process-wide running number that starts at 1: the names of the batches
    // the operator opens on the Unprinted tab.
    static CString NextOperatorBatchName(const CString& word);

    const std::shared_ptr<CImageSource>& GetSource() const { return source; }

    std::shared_ptr<CImageSource> source;
    Guid jobId;
    bool current = false;
    std::int32_t jobValue = 0;
    CString jobText1;
    CString jobText3;
    ULONGLONG jobValue64 = 0;
    CString name;
    CString jobText2;
    CString jobText4;
    CString triggerPath;
    std::int32_t state = ItemQueued; // ItemState

private:
    static int CopyBlock(const QByteArray& block, void* buffer, int size);

    QByteArray m_ripData;
    QByteArray m_ripData2;
};
