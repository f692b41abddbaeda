#pragma once
// The one table a job image is drawn with: the job's own look-up table followed by the page's
// correction curves.

#include "Ostra/Variant.h"

// Every entry of imageTable replaced by the curve's value for it, channel by channel (a table of
// fewer channels than the curves uses the curves' first ones; of more, the curves' last one for
// the rest). Without an image table the curves; without curves the image table; VT_EMPTY when
// both are empty. A malformed table raises ComError E_INVALIDARG.
Variant ComposePageTables(const Variant& imageTable, const Variant& curves);
