#pragma once
// One item placed in a layout: its key and name, the frame it occupies in the layout's
// coordinates (units 2: factors of the layout's size), and the placement: the frame of the item's
// own coordinates (units 2: factors of the item's size) that is mapped onto that frame.

#include "Ostra/Variant.h"
#include "imaging/ImageFrame.h"
#include "imaging/ImagePlacement.h"

#include <QString>
#include <memory>

class Item;

struct LayoutEntry
{
    Variant key;
    QString name;
    ImageFrame frame;
    ImagePlacement placement;
    std::shared_ptr<Item> item;
};
