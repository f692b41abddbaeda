#pragma once
// A one-line selector: a box with the current item's text that drops a menu of all items when
// clicked, in place of a drop-down list in dialogs. Items carry a value and a text.

#include "Lumo/controls/CDataExchange.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QMenu;

class CMenuList : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* ClassName = "wjqMenuListCtl";

    explicit CMenuList(QWidget* parent = nullptr);

    // Nothing to register with Qt; kept so start-up reads as it always did. Always true.
    static bool RegisterWindowClass() { return true; }

    // Appends an item; it becomes the current one when select is set.
    void AddItem(int value, const CString& text, bool select);

    // The current item's value; -1 when there is none.
    int GetCurValue() const;
    // -1 first clears the current item; then the first item with that value becomes current.
    // A value that no item has leaves the current item alone. Returns value.
    int SetCurValue(int value);

    int GetCount() const { return m_items.size(); }
    // The current item's text; empty when there is none.
    CString GetCurText() const;

Q_SIGNALS:
    // The user chose an item from the menu, also the one that was current already.
    void selChanged();

protected:
    // Builds the menu of all items and runs it at pos (screen coordinates); the chosen entry's
    // command (item value + 1), 0 when the menu was cancelled.
    virtual int TrackMenu(QMenu& menu, const QPoint& pos);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Item
    {
        int value;
        CString text;
    };
    QVector<Item> m_items;
    int m_current = -1;
};

// Dialog data exchange: saving stores the current value (-1 for none), loading makes the item
// of value current. A missing control leaves everything alone.
void DDX_MenuList(CDataExchange* dx, int controlId, int& value);
