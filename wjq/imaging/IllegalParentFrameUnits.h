#pragma once
// Raised when a child is fitted into a frame whose own size is relative to a parent.

#include "imaging/fyximage_exception.h"

namespace fyxImage
{
class IllegalParentFrameUnits : public fyximage_exception
{
public:
    IllegalParentFrameUnits() : fyximage_exception("Illegal parent frame units") {}
};
} // namespace fyxImage
