/*
 * Builds a page size that starts out usable, with an empty label.
 */
#include "Lumo/print/PaperSize.h"

PaperSize::PaperSize(const CString& name_, int width_, int height_, int extra_, int kind_)
    : kind(kind_), name(name_), width(width_), height(height_), extra(extra_), usable(true)
{
}
