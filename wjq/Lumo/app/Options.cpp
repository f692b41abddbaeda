/*
 * Moves the single Options instance to and from the registry. The sizes are stored as text, so
 * loading parses each one and passes it through UsableViewSize before it reaches the instance.
 */
#include "Lumo/app/Options.h"

#include "Lumo/foundation/LeadingNumbers.h"
#include "platform/Registry.h"

#include <cfloat>
#include <cmath>

namespace
{
const CString kSection = QStringLiteral("General");
const CString kUseMetricUnits = QStringLiteral("UseMetricUnits");
const CString kViewSizeWidth = QStringLiteral("ViewSizeWidth");
const CString kViewSizeHeight = QStringLiteral("ViewSizeHeight");
const CString kBmpSizeHeader = QStringLiteral("BmpSizeHeader");
const CString kDefaultViewSizeText = QStringLiteral("11");
} // namespace

Options& Options::Instance()
{
    static Options options;
    return options;
}

float Options::UsableViewSize(double inches)
{
    // The negated comparison also catches NaN, for which inches > 0.0 is false. The FLT_MAX test
    // must come before the cast, because converting a double beyond the range of float is
    // undefined. So -3 and 1e300 both give 11, while 8.5 passes.
    if (!(inches > 0.0) || !std::isfinite(inches) || inches > FLT_MAX)
        return kDefaultViewSize;
    return static_cast<float>(inches);
}

void Options::Load()
{
    Load(Registry::Global());
}

void Options::Load(Registry& registry)
{
    Options& o = Instance();
    o.useMetricUnits = registry.GetProfileInt(kSection, kUseMetricUnits, 0) != 0;
    o.viewSizeWidth =
        UsableViewSize(ParseLeadingDouble(registry.GetProfileString(kSection, kViewSizeWidth, kDefaultViewSizeText)));
    o.viewSizeHeight =
        UsableViewSize(ParseLeadingDouble(registry.GetProfileString(kSection, kViewSizeHeight, kDefaultViewSizeText)));
    o.bmpSizeHeader = registry.GetProfileInt(kSection, kBmpSizeHeader, 0) != 0;
}

void Options::Save()
{
    Save(Registry::Global());
}

void Options::Save(Registry& registry)
{
    const Options& o = Instance();
    registry.WriteProfileInt(kSection, kUseMetricUnits, o.useMetricUnits ? 1 : 0);
    // One decimal is kept, so a width of 8.27 is stored as 8.3 and comes back as 8.3 after the
    // next load.
    registry.WriteProfileString(kSection, kViewSizeWidth, FormatFixed(o.viewSizeWidth, 1));
    registry.WriteProfileString(kSection, kViewSizeHeight, FormatFixed(o.viewSizeHeight, 1));
    registry.WriteProfileInt(kSection, kBmpSizeHeader, o.bmpSizeHeader ? 1 : 0);
}
