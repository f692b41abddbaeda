#pragma once
// What one item of a page list holds: a batch item only its batch, a page item only its page.
// Letting go of the node (when the item is deleted) may be the last release of the page's image
// file or the batch's source, which runs the file's after-print action.

#include <memory>

class CBatch;
class CPage;

struct PageListNode
{
    std::shared_ptr<CPage> page;
    std::shared_ptr<CBatch> batch;
};
