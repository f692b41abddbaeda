/*
 * Checks that reading the monitor's profile fails and empties its output when no display can be
 * reached.
 */
#include "platform/MonitorProfile.h"

#include <gtest/gtest.h>

namespace
{

TEST(MonitorProfileTest, NoDisplayNoProfile)
{
    const QByteArray old = qgetenv("DISPLAY");
    // Tells a variable set to nothing from one not set.
    const bool had = qEnvironmentVariableIsSet("DISPLAY");
    for (const char* display : {"", ":9731"}) // none, and a display nobody serves
    {
        qputenv("DISPLAY", display);
        QByteArray bytes("stale");
        EXPECT_FALSE(ReadMonitorProfile(bytes)) << display;
        EXPECT_TRUE(bytes.isEmpty()) << display;
    }
    if (had)
        qputenv("DISPLAY", old);
    else
        qunsetenv("DISPLAY");
}

} // namespace
