#pragma once
// What the grid asks of the in-place editor it has open, whatever kind of window it is.

class QWidget;

class InPlaceEditor
{
public:
    virtual ~InPlaceEditor() = default;
    // Ends the edit now as losing the focus would: the result is sent (once) before this returns,
    // and the editor closes itself.
    void FinishEdit();
    // True once the result has gone out.
    bool IsEditFinished() const { return m_finished; }
    // The key that ended the edit, 0 until one did.
    int EndKey() const { return m_endKey; }

protected:
    explicit InPlaceEditor(QWidget* self) : m_self(self) {}
    // Sends the result to the grid.
    virtual void SendResult() = 0;
    // Remembers the key and ends the edit by giving the focus back to the grid from parent.
    void EndWith(int key, QWidget* parent)
    {
        m_endKey = key;
        EndByReturningFocus(parent);
    }

    // Gives the focus back to the grid (the first window from parent up that takes the focus),
    // which ends the edit; where the focus cannot move (no active window), ends it all the same.
    void EndByReturningFocus(QWidget* parent);

private:
    QWidget* m_self;
    int m_endKey = 0;
    bool m_finished = false;
};
