/*
 * Builds a batch either bare, with a fresh job id, or from a source whose header values and first
 * RIP block are copied in the constructor. Later reads are answered from the copied block, by the
 * same steps ReadRipBlock uses on the source: ask for the length, then for the bytes.
 */
#include "Lumo/jobs/CBatch.h"

#include "Lumo/jobs/CImageSource.h"
#include "platform/FileOps.h"

#include <atomic>
#include <cstring>

namespace
{
// The source's first RIP block, asked for its length first.
QByteArray ReadRipBlock(CImageSource& source)
{
    const int length = source.GetRipData(nullptr, 0);
    if (length <= 0)
        return {};
    QByteArray block(length, Qt::Uninitialized);
    // A block whose length differs on the second call is dropped whole, as part of the buffer
    // could still be uninitialized.
    if (source.GetRipData(block.data(), length) != length)
        return {};
    return block;
}
} // namespace

CBatch::CBatch(const CString& name_) : jobId(Guid::Create()), name(name_)
{
}

CBatch::CBatch(std::shared_ptr<CImageSource> source_, const CString* name_) : source(std::move(source_))
{
    if (!source) {
        // Nothing to copy: like a batch made by name, with a job id of its own.
        jobId = Guid::Create();
        if (name_)
            name = *name_;
        return;
    }
    jobId = source->jobId;
    jobValue = source->jobValue;
    jobText1 = source->jobText1;
    jobText3 = source->jobText3;
    jobValue64 = source->jobValue64;
    jobText2 = source->jobText2;
    jobText4 = source->jobText4;
    name = name_ ? *name_ : source->jobName;
    m_ripData = ReadRipBlock(*source);
    // QByteArray shares its data until one side changes, so this makes no second copy.
    m_ripData2 = m_ripData;
}

CBatch::~CBatch() = default;

int CBatch::CopyBlock(const QByteArray& block, void* buffer, int size)
{
    const int length = static_cast<int>(block.size());
    // A short buffer gets nothing rather than a part: for a block of 100 bytes, size 60 copies
    // none and still returns 100.
    if (buffer && length > 0 && size >= length)
        std::memcpy(buffer, block.constData(), static_cast<size_t>(length));
    return length;
}

int CBatch::GetRipData(void* buffer, int size)
{
    return CopyBlock(m_ripData, buffer, size);
}

int CBatch::GetRipData2(void* buffer, int size)
{
    return CopyBlock(m_ripData2, buffer, size);
}

void CBatch::DeleteTriggerFile()
{
    if (triggerPath.isEmpty())
        return;
    FileOps::Delete(triggerPath);
    triggerPath.clear();
}

CString CBatch::NextOperatorBatchName(const CString& word)
{
    static std::atomic<int> counter{0};
    return word + QString::number(++counter);
}
