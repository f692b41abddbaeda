#pragma once
// What the benchmarks of controls share: no display unless one is asked for, and the size of the
// run from the command line.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>

// Call before making the application object: without QT_QPA_PLATFORM the controls run off screen.
inline void UseOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The whole number after option (at least 1), or fallback when the option is not given.
inline int CountOption(const QStringList& args, const QString& option, int fallback)
{
    if (const int at = args.indexOf(option); at >= 0 && at + 1 < args.size())
        return std::max(1, args[at + 1].toInt());
    return fallback;
}
