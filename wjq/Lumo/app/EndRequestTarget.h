#pragma once
// What a main window offers the application object when the program is asked to end from outside
// (SIGTERM and the like): closing as soon as it may, rather than only when it may right now.

class EndRequestTarget
{
public:
    virtual ~EndRequestTarget() = default;
    // Closes the window now, or once the work it refuses to close during has ended.
    virtual void CloseWhenIdle() = 0;
};
