#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Vosmek
{

/// An allocator whose default construction leaves the elements unset: resize and the count
/// constructor allocate without writing, for scratch buffers whose entries are all written
/// before they are read. Construction from a value (assign, push_back) is as usual.
template <typename T> struct UnsetAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <typename U> UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <typename U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <typename U, typename... Args> void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

/// A list of trivial values whose resize does not zero what it adds (see UnsetAllocator).
template <typename T> using unset_vector = std::vector<T, UnsetAllocator<T>>;

} // namespace Vosmek
