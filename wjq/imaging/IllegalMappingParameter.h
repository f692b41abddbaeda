#pragma once
// Raised when a frame-to-pixel mapping is asked of a rotated frame.

#include "imaging/fyximage_exception.h"

namespace fyxImage
{
class IllegalMappingParameter : public fyximage_exception
{
public:
    IllegalMappingParameter() : fyximage_exception("Illegal mapping parameter") {}
};
} // namespace fyxImage
