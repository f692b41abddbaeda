#pragma once
// Asked by the image loaders between progress steps whether the load should stop. The Manual
// tab's background loader answers it (its stop event is set); a load without one never stops.

class LoadCancellation
{
public:
    virtual bool IsCancelled() const = 0;

protected:
    ~LoadCancellation() = default;
};
