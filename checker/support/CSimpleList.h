// A small list with a duplicate test on append.
#pragma once
#include <functional>
#include <vector>

template <class T>
class CSimpleList {
public:
    using Same = std::function<bool(const T&, const T&)>;
    explicit CSimpleList(Same same) : m_same(std::move(same)) {}
    void Clear()
    {
        m_items.clear();
        m_cursor = 0;
    }
    // Appends unless an equal item is there; false when it was a duplicate.
    bool Append(const T& item)
    {
        for (const T& i : m_items)
            if (m_same(i, item)) return false;
        m_items.push_back(item);
        return true;
    }
    bool Contains(const T& item) const
    {
        for (const T& i : m_items)
            if (m_same(i, item)) return true;
        return false;
    }
    int Count() const { return static_cast<int>(m_items.size()); }
    // Item i (0 to Count() - 1), or null.
    const T* At(int i) const { return i >= 0 && i < Count() ? &m_items[static_cast<size_t>(i)] : nullptr; }
    const T* Current() const { return m_cursor < m_items.size() ? &m_items[m_cursor] : nullptr; }
    void FreeAll() { std::vector<T>().swap(m_items), m_cursor = 0; }

private:
    Same m_same;
    std::vector<T> m_items;
    size_t m_cursor = 0;
};
