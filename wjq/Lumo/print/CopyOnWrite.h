#pragma once
// Write access to data shared between copies: makes empty data when there is none, a private copy
// when another copy (possibly on another thread) still refers to it, and otherwise hands out the
// data in place.

#include <atomic>
#include <memory>

template <class T>
T& CopyOnWrite(std::shared_ptr<const T>& data)
{
    if (!data) {
        data = std::make_shared<T>();
    } else if (data.use_count() != 1) {
        data = std::make_shared<T>(*data);
    } else {
        // use_count() is a relaxed read: the fence orders our writes after the reads another thread
        // made before it released its copy.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    // Every DATA behind these pointers was made non-const by make_shared above.
    return const_cast<T&>(*data);
}
