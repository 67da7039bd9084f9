#pragma once

// libxml2's allocator given a budget for the length of a scope: once the
// blocks it asked for add up to more than the budget it gets no more, and a
// parse that needs more is stopped by the library as it would be on a
// machine out of memory (after it holds the text, part way through it).

#include <libxml/xmlmemory.h>

#include <cstddef>

namespace xmltest {

class ScarceXmlMemory {
public:
    explicit ScarceXmlMemory(std::size_t budget)
    {
        xmlMemGet(&s_free, &s_malloc, &s_realloc, &s_strdup);
        s_left = budget;
        xmlMemSetup(s_free, scarceMalloc, scarceRealloc, s_strdup);
    }
    ~ScarceXmlMemory() { xmlMemSetup(s_free, s_malloc, s_realloc, s_strdup); }
    ScarceXmlMemory(const ScarceXmlMemory &) = delete;
    ScarceXmlMemory &operator=(const ScarceXmlMemory &) = delete;

private:
    static bool spend(std::size_t size)
    {
        if (size > s_left) return false;
        s_left -= size;
        return true;
    }
    static void *scarceMalloc(std::size_t size) { return spend(size) ? s_malloc(size) : nullptr; }
    static void *scarceRealloc(void *block, std::size_t size) { return spend(size) ? s_realloc(block, size) : nullptr; }

    static inline xmlFreeFunc s_free = nullptr;
    static inline xmlMallocFunc s_malloc = nullptr;
    static inline xmlReallocFunc s_realloc = nullptr;
    static inline xmlStrdupFunc s_strdup = nullptr;
    static inline std::size_t s_left = 0;
};

} // namespace xmltest
