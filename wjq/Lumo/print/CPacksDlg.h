#pragma once
// The pack editor: a sheet titled "Packs" with the pages "Entries" (packs and their lenses) and
// "Sets" (sets and the packs they list). It edits its own copy of a collection; each page writes
// what its grids show back into that copy whenever it is left (another page, or OK), so after OK
// Packs() holds exactly what the grids showed. A page that cannot write its grids back (a lens
// that is no number) reports it and keeps the sheet on that page. Cancel leaves the copy to be
// thrown away.

#include "Lumo/print/CPacks.h"

#include <QDialog>

#include <vector>

class QStackedWidget;
class QTabBar;

class CPacksDlg : public QDialog
{
    Q_OBJECT

public:
    // The base of the sheet's pages. A page is set up (OnInitDialog) the first time it is shown.
    class CMyPropertyPage : public QWidget
    {
    public:
        CMyPropertyPage(CPacksDlg& sheet, const char* dialogId, const QString& caption);

        const QString& Caption() const { return m_caption; }
        bool IsInitialised() const { return m_initialised; }

        // The sheet's calls: set-up on first showing, then OnSetActive; OnKillActive when the page
        // is left or OK is pressed, false to stay on it.
        void Activate();
        virtual bool OnKillActive() { return true; }

    protected:
        virtual void OnInitDialog() {}
        virtual void OnSetActive() {}

        CPacks& EditedPacks() { return m_sheet.m_packs; }
        bool Metric() const { return m_sheet.m_metric; }

    private:
        CPacksDlg& m_sheet;
        QString m_caption;
        bool m_initialised = false;
    };

    // packs is copied (its data is shared until a page changes it); metric shows lens sizes in
    // whole millimetres instead of inches.
    CPacksDlg(const CPacks& packs, bool metric, QWidget* parent = nullptr);
    ~CPacksDlg() override;

    // Runs the sheet modally; QDialog::Accepted after OK.
    int DoModal() { return exec(); }

    // The edited collection: after OK what the pages showed.
    const CPacks& Packs() const { return m_packs; }

    // The page shown (0 Entries, 1 Sets), and switching as a click on its tab does: false when the
    // page shown refused to be left.
    int GetActiveIndex() const;
    bool SetActivePage(int index);
    CMyPropertyPage* GetPage(int index) const;

    // OK: the page shown writes back; the sheet closes only when it could.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnTabChanged(int index);

    CPacks m_packs;
    bool m_metric;
    std::vector<CMyPropertyPage*> m_pages;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    int m_active = -1;
};
