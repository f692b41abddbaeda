#pragma once
// A name under which a layout knows one of its items (the pack layouts name their picture frame
// "image"), with the second name given with it.

#include "Ostra/Variant.h"

#include <QString>
#include <memory>

class Item;

struct LayoutName
{
    Variant name;
    QString secondName;
    std::shared_ptr<Item> item;
};
