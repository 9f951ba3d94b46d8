#pragma once
// A thread budget of the decode tests' own, so that their thread counts
// depend neither on the machine nor on other tests.

#include "analysis/thread_budget.hpp"

namespace quintrel::test {

inline ThreadBudget& testBudget()
{
    static ThreadBudget budget(8);
    return budget;
}

} // namespace quintrel::test
