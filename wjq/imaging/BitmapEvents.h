#pragma once
// The events a bitmap object raises while it loads (its connection point). Loading stops when
// Progress answers 0; the load then reports E_ABORT.

#include "platform/WinTypes.h"

class BitmapEvents
{
public:
    virtual ~BitmapEvents() = default;
    // Before the first byte is read, with the number of progress events to come. The answer is
    // not used.
    virtual short LoadStarting(int /*steps*/, void* /*user*/) { return 1; }
    // step counts from 1 to steps; user is the pointer given with the steps. 0 stops the load.
    virtual short Progress(int step, int steps, void* user) = 0;
    // After the load, with its result. The answer is not used.
    virtual short LoadFinished(HRESULT /*result*/, void* /*user*/) { return 1; }
};
