#pragma once

#include <utility>

// Sets an event hook of a shared object (a dataset's beforePost, afterScroll,
// ...) for as long as the guard lives, and puts the previous hook back when
// it ends, however the scope is left:
//     ScopedHook guard(ds.beforePost, [](Dataset& d) { ...; return true; });
template <class Hook> class ScopedHook {
public:
    ScopedHook(Hook& slot, Hook hook) : m_slot(&slot), m_previous(std::exchange(slot, std::move(hook))) {}
    ~ScopedHook() { release(); }
    ScopedHook(ScopedHook&& o) noexcept
        : m_slot(std::exchange(o.m_slot, nullptr)), m_previous(std::move(o.m_previous))
    {
    }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;
    ScopedHook& operator=(ScopedHook&&) = delete;

    // Puts the previous hook back now.
    void release()
    {
        if (m_slot)
            *std::exchange(m_slot, nullptr) = std::move(m_previous);
    }

private:
    Hook* m_slot;
    Hook m_previous;
};

template <class Hook, class F> ScopedHook(Hook&, F) -> ScopedHook<Hook>;
