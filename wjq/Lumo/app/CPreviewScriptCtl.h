#pragma once
// The preview of the Job Files page: one image of a job file, drawn at its size in the job on the
// view sheet, with the page's corrections.

#include "Lumo/app/CPreviewCtl.h"


class CPreviewScriptCtl : public CPreviewCtl
{
    Q_OBJECT

public:
    explicit CPreviewScriptCtl(QWidget* owner, QWidget* parent = nullptr);
    ~CPreviewScriptCtl() override;

    // SetFile, SetSeveral, Clear and SetCorrections are those of CPreviewCtl.

    QWidget* GetOwner() const { return m_owner; }

protected:
    void DrawPreview(DeviceContext& dc, const QRect& client) override;

private:
    QWidget* m_owner;
};
