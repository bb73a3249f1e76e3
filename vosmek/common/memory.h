#pragma once

#include "common/exceptions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace Vosmek
{

/// Allocation routines that throw instead of returning null. When an owner is given, its own
/// free() runs before the exception is thrown, so an object that fails to grow releases what it
/// holds. Memory from the non-forced forms is released with delete[]; memory from the forced
/// forms, realloc_with_check and malloc_with_check_direct_size with free(). A request whose byte
/// size does not fit in 32 bits counts as a failure.
///
/// Usage: malloc_with_check<double>(n), malloc_with_check<double>(n, this),
///        calloc_with_check<int>(n, this, /* force_malloc = */ true),
///        realloc_with_check(this, pointer, n).

namespace Memory
{

/// The largest byte count an allocation may ask for.
constexpr std::size_t max_allocation_bytes = UINT32_MAX;

/// Byte size of count elements of element_size bytes; false when it overflows or exceeds the
/// allocation limit (bytes then holds the product, saturated at SIZE_MAX).
inline bool checked_byte_size(std::size_t count, std::size_t element_size, std::size_t& bytes)
{
    if (__builtin_mul_overflow(count, element_size, &bytes)) {
        bytes = SIZE_MAX;
        return false;
    }
    return bytes <= max_allocation_bytes;
}

template <typename Owner> void release_owner(Owner* owner)
{
    if constexpr (!std::is_void_v<Owner>) {
        if (owner != nullptr)
            owner->free();
    }
}

template <typename Owner>
[[noreturn]] void fail(Owner* owner, const char* routine, const char* verb, std::size_t bytes)
{
    release_owner(owner);
    throw Exceptions::Exception("Vosmek::%s() failed to %s %llu bytes.", routine, verb,
                                static_cast<unsigned long long>(bytes));
}

} // namespace Memory

/// @return count uninitialised elements of T, or null when count is 0.
/// @throws Exceptions::Exception "Vosmek::malloc_with_check() failed to allocate %i bytes."
template <typename T, typename Owner = void>
T* malloc_with_check(std::size_t count, Owner* owner = nullptr, bool force_malloc = false)
{
    if (count == 0)
        return nullptr;
    std::size_t bytes = 0;
    T* result = nullptr;
    if (Memory::checked_byte_size(count, sizeof(T), bytes))
        result = force_malloc ? static_cast<T*>(std::malloc(bytes)) : new (std::nothrow) T[count];
    if (result == nullptr)
        Memory::fail(owner, "malloc_with_check", "allocate", bytes);
    return result;
}

/// @return count zeroed elements of T, or null when count is 0.
/// @throws Exceptions::Exception "Vosmek::calloc_with_check() failed to allocate %i bytes."
template <typename T, typename Owner = void>
T* calloc_with_check(std::size_t count, Owner* owner = nullptr, bool force_malloc = false)
{
    if (count == 0)
        return nullptr;
    std::size_t bytes = 0;
    T* result = nullptr;
    if (Memory::checked_byte_size(count, sizeof(T), bytes))
        result = force_malloc ? static_cast<T*>(std::calloc(count, sizeof(T)))
                              : new (std::nothrow) T[count]();
    if (result == nullptr)
        Memory::fail(owner, "calloc_with_check", "allocate", bytes);
    return result;
}

/// Resizes a block from the forced (malloc) forms to count elements, keeping its contents.
/// A count of 0 releases the block and returns null. On failure the block stays as it was and
/// the owner's free() runs (it may release the block).
/// @throws Exceptions::Exception "Vosmek::realloc_with_check() failed to reallocate %i bytes."
template <typename Owner, typename T>
T* realloc_with_check(Owner* owner, T* pointer, std::size_t count)
{
    if (count == 0) {
        std::free(pointer);
        return nullptr;
    }
    std::size_t bytes = 0;
    T* result = nullptr;
    if (Memory::checked_byte_size(count, sizeof(T), bytes))
        result = static_cast<T*>(std::realloc(pointer, bytes));
    if (result == nullptr)
        Memory::fail(owner, "realloc_with_check", "reallocate", bytes);
    return result;
}

/// realloc_with_check without an owner.
template <typename T> T* realloc_with_check(std::nullptr_t, T* pointer, std::size_t count)
{
    return realloc_with_check(static_cast<void*>(nullptr), pointer, count);
}

/// @return bytes zeroed bytes from malloc (released with free()), or null when bytes is 0.
/// @throws Exceptions::Exception
///         "Vosmek::malloc_with_check_direct_size() failed to allocate %i bytes."
template <typename T = void> T* malloc_with_check_direct_size(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* result = std::malloc(bytes);
    if (result == nullptr)
        Memory::fail(static_cast<void*>(nullptr), "malloc_with_check_direct_size", "allocate",
                     bytes);
    std::memset(result, 0, bytes);
    return static_cast<T*>(result);
}

} // namespace Vosmek
