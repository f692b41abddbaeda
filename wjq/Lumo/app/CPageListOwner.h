#pragma once
// What the Unprinted and Printed lists ask of the window that owns them (the main window): the
// print-next step, the current batch, the page shown on the Manual tab and reprints.

#include <QList>
#include <memory>

class CBatch;
class CPage;

class CPageListOwner
{
public:
    virtual ~CPageListOwner() = default;

    // Starts the next printable work if the printer is free and printing is allowed.
    virtual void PrintNext() = 0;
    // The Unprinted list's selection changed: show its page on the Manual tab, or none.
    virtual void ShowSelectedPage() = 0;
    // The batch that added pages join (may be empty).
    virtual std::shared_ptr<CBatch> GetCurrentBatch() const = 0;
    // Makes batch the current one (empty: none), marking and redrawing the old and the new.
    virtual void SetCurrentBatch(std::shared_ptr<CBatch> batch) = 0;
    // Queues a copy of a printed page again.
    virtual void ReprintPage(std::shared_ptr<CPage> page) = 0;
    // Moves a printed batch with pages (its page items in the Printed list) back into the queue.
    virtual void ReprintBatch(std::shared_ptr<CBatch> batch, QList<std::shared_ptr<CPage>> pages) = 0;
};
