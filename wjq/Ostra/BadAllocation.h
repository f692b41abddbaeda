#pragma once
// The memory failure that archives and their values raise, with the text the system shows for it.

#include <new>

class BadAllocation : public std::bad_alloc
{
public:
    const char* what() const noexcept override { return "bad allocation"; }
};
