#pragma once
// Waits for something that another thread brings about (a server that notices a closed
// connection, a run-down): true as soon as done() holds, false when it still does not after
// five seconds.

#include <QThread>

template <class Predicate>
bool Eventually(Predicate done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        QThread::msleep(10);
    return done();
}
