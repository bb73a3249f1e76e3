#pragma once

#include "common/exceptions.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace Vosmek
{

/// Paged storage of mesh records (elements, nodes) addressed by identifier.
///
/// Item `id` lives at `pages[id >> 8][id & 255]`. Pages are allocated one by one and never move,
/// so a pointer to an item stays valid until the array is freed or replaced by `copy`. Removed
/// identifiers go on a free stack and are handed out again by `add` unless `append_only` is set.
///
/// `T` is a plain record with the fields `int id` and a `used` flag.
template <typename T> class Array
{
public:
    static constexpr int page_bits = 8;
    static constexpr int page_size = 1 << page_bits;
    static constexpr int page_mask = page_size - 1;

    Array() = default;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    /// The item of identifier `id`; no check.
    T* get(int id) const { return &pages[id >> page_bits][id & page_mask]; }
    T& operator[](int id) const { return *get(id); }

    /// Hands out an item: a freed one when the free stack has one (and `append_only` is clear),
    /// else the next new identifier. The item is marked used; a reused item keeps its old content
    /// apart from that (the caller overwrites it).
    T* add()
    {
        T* item;
        if (nunused == 0 || append_only) {
            if ((size & page_mask) == 0)
                grow_pages(npages + 1);
            item = get(size);
            item->id = size++;
        } else {
            item = get(unused[--nunused]);
        }
        item->used = true;
        nitems++;
        return item;
    }

    /// Marks item `id` unused and puts its identifier on the free stack.
    void remove(int id)
    {
        get(id)->used = false;
        push_unused(id);
        nitems--;
    }

    /// Pushes an identifier on the free stack (growing it by half when full).
    void push_unused(int id)
    {
        if (nunused >= unused_size) {
            int grown = std::max(unused_size * 3 / 2, unused_size + 1);
            unused.resize(grown);
            unused_size = grown;
        }
        unused[nunused++] = id;
    }

    /// Reserves identifier `size` as an unused slot, so that later identifiers keep their
    /// numbering (readers of meshes with gaps use it).
    void skip_slot()
    {
        if ((size & page_mask) == 0)
            grow_pages(std::max(npages * 3 / 2, npages + 1));
        T* item = get(size);
        item->id = size++;
        item->used = false;
        nitems++;
    }

    /// Makes this array a byte-for-byte duplicate of `other` (pages, free stack, counters).
    void copy(const Array& other)
    {
        free();
        try {
            grow_pages(other.npages);
        } catch (...) {
            free();
            throw;
        }
        for (unsigned i = 0; i < npages; i++)
            std::copy(other.pages[i].get(), other.pages[i].get() + page_size, pages[i].get());
        unused = other.unused;
        unused_size = other.unused_size;
        nunused = other.nunused;
        size = other.size;
        nitems = other.nitems;
        append_only = other.append_only;
    }

    /// Releases the pages and the free stack and zeroes the counters.
    void free()
    {
        pages.clear();
        pages.shrink_to_fit();
        unused.clear();
        unused.shrink_to_fit();
        npages = 0;
        size = nitems = unused_size = nunused = 0;
    }

    /// Replaces the content with the pages of `other`, which is left empty.
    void take(Array& other)
    {
        free();
        pages.swap(other.pages);
        unused.swap(other.unused);
        npages = other.npages;
        size = other.size;
        nitems = other.nitems;
        unused_size = other.unused_size;
        nunused = other.nunused;
        append_only = other.append_only;
        other.free();
    }

    int get_size() const { return size; }
    int get_num_items() const { return nitems; }
    unsigned get_num_pages() const { return npages; }
    int get_num_unused() const { return nunused; }
    void set_append_only(bool value) { append_only = value; }
    bool is_append_only() const { return append_only; }

private:
    /// Allocates pages until the table holds `count` of them.
    void grow_pages(unsigned count)
    {
        while (npages < count) {
            T* page = new (std::nothrow) T[page_size]();
            if (page == nullptr) {
                free();
                throw Exceptions::Exception(
                    "Vosmek::malloc_with_check() failed to allocate %i bytes.",
                    static_cast<int>(page_size * sizeof(T)));
            }
            pages.emplace_back(page);
            npages++;
        }
    }

    std::vector<std::unique_ptr<T[]>> pages;
    std::vector<int> unused;
    unsigned npages = 0;
    int size = 0;
    int nitems = 0;
    int unused_size = 0;
    int nunused = 0;
    bool append_only = false;
};

} // namespace Vosmek
