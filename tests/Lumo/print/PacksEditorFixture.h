#pragma once
// A shown pack editor over a small collection, with the means to click its buttons, pick rows
// and type into cells as the operator does, and a record of the boxes it shows.

#include "Lumo/controls/CInPlaceEdit.h"
#include "Lumo/controls/CInPlaceList.h"
#include "Lumo/print/CPacksDlg.h"
#include "Lumo/print/CPacksEntriesPpg.h"
#include "Lumo/print/CPacksSetsPpg.h"
#include "Lumo/print/PacksEditorGrids.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

inline CPacks::CPack PackOf(const char* id, const char* name, std::initializer_list<Lens> lenses = {})
{
    CPacks::CPack pack(QString::fromLatin1(id), QString::fromUtf8(name));
    for (const Lens& l : lenses)
        pack.AddLens(l);
    return pack;
}

inline CPacks::CSet SetOf(const char* id, const char* name, std::initializer_list<SetItem> items)
{
    CPacks::CSet set(QString::fromLatin1(id), QString::fromUtf8(name));
    for (const SetItem& item : items)
        set.AddItem(item);
    return set;
}

inline SetItem ItemOf(const char* packId, const char* description = "", const char* key = "")
{
    return {QString::fromLatin1(packId), QString::fromLatin1(description), QString::fromLatin1(key)};
}

// Three packs and two sets.
inline CPacks SmallCollection()
{
    CPacks packs;
    packs.AddPack(PackOf("P1", "one", {{0, 0, 8, 10}}));
    packs.AddPack(PackOf("P2", "two", {{0, 0, 7, 5}, {0, 5, 7, 5}}));
    packs.AddPack(PackOf("P3", "three"));
    packs.AddSet(SetOf("S1", "first", {ItemOf("P1", "d1", "k1"), ItemOf("P3", "d3", "k3")}));
    packs.AddSet(SetOf("S2", "second", {ItemOf("P2")}));
    return packs;
}

struct PacksEditor
{
    explicit PacksEditor(const CPacks& packs, bool metric = false) : sheet(packs, metric)
    {
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
    }

    CPacksEntriesPpg* Entries() const { return static_cast<CPacksEntriesPpg*>(sheet.GetPage(0)); }
    CPacksSetsPpg* Sets() const { return static_cast<CPacksSetsPpg*>(sheet.GetPage(1)); }

    QPushButton* Button(int id) const { return sheet.findChild<QPushButton*>(QString::number(id)); }
    void Click(int id)
    {
        QPushButton* button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // OK: true when the sheet closed with it.
    bool Ok()
    {
        QTest::mouseClick(Button(1), Qt::LeftButton);
        return !sheet.isVisible() && sheet.result() == QDialog::Accepted;
    }

    // Types text into the grid's open text editor and ends it with key.
    static void Type(CGridCtrl* grid, const QString& text, Qt::Key key = Qt::Key_Return)
    {
        CInPlaceEdit* edit = nullptr;
        for (CInPlaceEdit* e : grid->viewport()->findChildren<CInPlaceEdit*>())
            if (!e->IsEditFinished())
                edit = e;
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, key);
    }
    // Edits a cell as a click on it does, typing text over what it held.
    static void EditCell(CGridCtrl* grid, int row, int column, const QString& text)
    {
        grid->setFocus();
        grid->SelectRow(row, true);
        grid->PutFocusCell(row, column);
        grid->BeginCellEdit(row, column, VK_LBUTTON);
        Type(grid, text);
    }
    // Picks choice number index in the open drop-down list of a choice cell.
    static void Pick(int index)
    {
        CInPlaceList* list = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* open = qobject_cast<CInPlaceList*>(widget); open && !open->IsEditFinished())
                list = open;
        ASSERT_NE(list, nullptr);
        list->SetCurSel(index);
        QTest::keyClick(list, Qt::Key_Return);
    }

    // The texts of a grid's data column, body rows joined by '|'.
    static QString Column(const CGridCtrl* grid, int column)
    {
        QStringList texts;
        for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
            texts << grid->GetItemText(row, column);
        return texts.join(QLatin1Char('|'));
    }
    // The lens grid's rows as "x,y,cx,cy;..." in the cells' texts.
    QString LensTexts() const
    {
        const CGridCtrl* grid = Entries()->LensGrid();
        QStringList rows;
        for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
            QStringList cells;
            for (int c = 1; c <= 4; ++c)
                cells << grid->GetItemText(row, c);
            rows << cells.join(QLatin1Char(','));
        }
        return rows.join(QLatin1Char(';'));
    }

    std::vector<MessageBox::Request> boxes;
    MessageBox::ScopedHook hook{[this](const MessageBox::Request& request) {
        boxes.push_back(request);
        return IDOK;
    }};
    CPacksDlg sheet;
};

// A pack of the collection as "name[x,y,cx,cy;...]".
inline QString Describe(const CPacks::CPack& pack)
{
    QStringList lenses;
    for (int i = 0; i < pack.GetLensCount(); ++i) {
        const Lens& l = pack.GetLens(i);
        lenses << QStringLiteral("%1,%2,%3,%4").arg(l.x).arg(l.y).arg(l.cx).arg(l.cy);
    }
    return pack.GetName() + QLatin1Char('[') + lenses.join(QLatin1Char(';')) + QLatin1Char(']');
}

inline QString DescribePacks(const CPacks& packs)
{
    QStringList all;
    for (int i = 0; i < packs.GetPackCount(); ++i)
        all << Describe(packs.GetPack(PackKey(i)));
    return all.join(QLatin1Char(' '));
}

// A set as "name:packId/description/key,...".
inline QString DescribeSets(const CPacks& packs)
{
    QStringList all;
    for (int i = 0; i < packs.GetSetCount(); ++i) {
        const CPacks::CSet& set = packs.GetSet(PackKey(i));
        QStringList items;
        for (int j = 0; j < set.GetItemCount(); ++j) {
            const SetItem& item = set.GetItem(j);
            items << item.packId + QLatin1Char('/') + item.description + QLatin1Char('/') + item.key;
        }
        all << set.GetName() + QLatin1Char(':') + items.join(QLatin1Char(','));
    }
    return all.join(QLatin1Char(' '));
}
