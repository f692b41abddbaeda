#pragma once
// The preview of the Job Files page: one image of a job file, drawn at its size in the job on the
// view sheet, with the page's corrections.

#include "Lumo/app/CPreviewCtl.h"

#include <memory>

class CImageFile;

class CPreviewScriptCtl : public CPreviewCtl
{
    Q_OBJECT

public:
    explicit CPreviewScriptCtl(QWidget* owner, QWidget* parent = nullptr);
    ~CPreviewScriptCtl() override;

    void SetFile(std::shared_ptr<CImageFile> file);
    void SetSeveral();
    void Clear();
    const std::shared_ptr<CImageFile>& GetFile() const { return m_file; }

    // Copies the values and repaints after kRepaintDelay.
    void SetCorrections(int red, int green, int blue, int brightness, int contrast, int sixth);
    void SetCorrections(const Corrections& corrections);
    const Corrections& GetCorrections() const { return m_corrections; }
    QWidget* GetOwner() const { return m_owner; }

protected:
    void DrawPreview(DeviceContext& dc, const QRect& client) override;

private:
    QWidget* m_owner;
    std::shared_ptr<CImageFile> m_file;
    Corrections m_corrections;
};
