#pragma once
// Pages, files and an owner window for the list tests: pages with a name and copies, whose file
// (when given) is a real one with the delete-after-print action, and an owner that keeps the
// current batch as the main window does and counts the print-next requests.

#include "Lumo/app/CPageListOwner.h"
#include "Lumo/app/CPageUnprintedDlg.h"
#include "Lumo/jobs/CBatch.h"
#include "Lumo/jobs/CImageFile.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/CPage.h"
#include "imaging/Bitmap.h"

#include <QFile>
#include <QList>
#include <memory>

class ListImageFile : public CImageFile
{
public:
    explicit ListImageFile(std::shared_ptr<CImageSource> source) : CImageFile(std::move(source), "image") {}
    bool IsScript() const override { return false; }
    std::unique_ptr<Bitmap> LoadPreviewBitmap() override { return nullptr; }
};

class ListPage : public CPage
{
public:
    ListPage(const CString& name, std::shared_ptr<CImageFile> file, int copies)
        : CPage(std::move(file), copies), m_name(name)
    {
    }
    std::unique_ptr<CPage> Clone() const override { return std::unique_ptr<CPage>(new ListPage(*this)); }
    bool IsScript() const override { return false; }
    CString GetDisplayName(bool full) const override { return full ? "/jobs/" + m_name : m_name; }
    int GetCopies() const override { return m_copies; }
    void GetSize(float out[2]) const override { out[0] = out[1] = 4; }
    float GetWidth() const override { return 4; }
    float GetHeight() const override { return 4; }
    bool Render(RenderDevice&, const QRect&, const ImageSize&) override { return false; }

private:
    ListPage(const ListPage&) = default;
    CString m_name;
};

// A page of batch (none when null) in state. With path, its file is deleted after printing once
// nothing holds it any more (the page is marked printed).
inline std::shared_ptr<CPage> MakePage(const CString& name, const std::shared_ptr<CBatch>& batch = nullptr,
                                       std::int32_t state = ItemQueued, int copies = 1, const QString& path = QString())
{
    auto source = std::make_shared<CImageSource>(path.isEmpty() ? "/jobs/" + name : path);
    if (!path.isEmpty()) {
        source->SetDeleteAfterPrint();
        source->SetPrinted();
    }
    auto page = std::make_shared<ListPage>(name, std::make_shared<ListImageFile>(source), copies);
    page->SetBatch(batch);
    page->SetState(state);
    return page;
}

inline std::shared_ptr<CBatch> MakeBatch(const CString& name, std::int32_t state = ItemQueued)
{
    auto batch = std::make_shared<CBatch>(name);
    batch->state = state;
    return batch;
}

inline bool WriteFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1;
}

class FakeListOwner : public CPageListOwner
{
public:
    void PrintNext() override { ++printNext; }
    void ShowSelectedPage() override { ++showSelected; }
    std::shared_ptr<CBatch> GetCurrentBatch() const override { return current; }
    void SetCurrentBatch(std::shared_ptr<CBatch> batch) override
    {
        if (batch == current)
            return;
        if (current) {
            current->current = false;
            if (unprinted)
                unprinted->UpdateBatch(current);
        }
        current = std::move(batch);
        if (current) {
            current->current = true;
            if (unprinted)
                unprinted->UpdateBatch(current);
        }
    }
    void ReprintPage(std::shared_ptr<CPage> page) override { reprintedPages.append(page); }
    void ReprintBatch(std::shared_ptr<CBatch> batch, QList<std::shared_ptr<CPage>> pages) override
    {
        reprintedBatch = batch;
        reprintedBatchPages = pages;
    }

    CPageUnprintedDlg* unprinted = nullptr;
    std::shared_ptr<CBatch> current;
    int printNext = 0;
    int showSelected = 0;
    QList<std::shared_ptr<CPage>> reprintedPages;
    std::shared_ptr<CBatch> reprintedBatch;
    QList<std::shared_ptr<CPage>> reprintedBatchPages;
};
