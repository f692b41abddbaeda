#pragma once
// What the grid asks of the in-place editor it has open, whatever kind of window it is.

class QWidget;

class InPlaceEditor
{
public:
    virtual ~InPlaceEditor() = default;
    // Ends the edit now as losing the focus would: the result is sent (once) before this returns,
    // and the editor closes itself.
    virtual void FinishEdit() = 0;
    // True once the result has gone out.
    virtual bool IsEditFinished() const = 0;

protected:
    // Gives the focus back to the grid (the first window from parent up that takes the focus),
    // which ends the edit; where the focus cannot move (no active window), ends it all the same.
    void EndByReturningFocus(QWidget* parent);
};
