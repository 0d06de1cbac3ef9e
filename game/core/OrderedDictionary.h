#pragma once
// A map that keeps keys in insertion order, so the save file lists countries in the order they
// were finished and reads back the same way. A hash index beside the list makes lookups and
// additions constant time: a record read from a file of n countries costs time linear in n.
// (nlohmann::ordered_map stores const keys and cannot be copy-assigned, which the record needs,
// and its lookups are linear.)
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedDictionary {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedDictionary() = default;
    OrderedDictionary(std::initializer_list<value_type> init) {
        for (auto& kv : init) (*this)[kv.first] = kv.second;
    }

    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    void clear() {
        items.clear();
        index.clear();
    }
    void reserve(size_t n) {
        items.reserve(n);
        index.reserve(n);
    }

    iterator find(const K& key) {
        auto it = index.find(key);
        return it == index.end() ? items.end() : items.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    const_iterator find(const K& key) const {
        auto it = index.find(key);
        return it == index.end() ? items.end() : items.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    bool contains(const K& key) const { return index.count(key) != 0; }
    size_t count(const K& key) const { return index.count(key); }

    // Adds at the end when missing; an existing key keeps its place.
    V& operator[](const K& key) {
        auto [it, added] = index.emplace(key, items.size());
        if (added) items.emplace_back(key, V{});
        return items[it->second].second;
    }
    // False (and no change) when the key is already there.
    bool emplace(const K& key, V value) {
        auto [it, added] = index.emplace(key, items.size());
        if (added) items.emplace_back(key, std::move(value));
        return added;
    }
    V& at(const K& key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedDictionary::at: no such key");
        return it->second;
    }
    const V& at(const K& key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedDictionary::at: no such key");
        return it->second;
    }
    // Linear: every later entry moves up one place.
    bool erase(const K& key) {
        auto it = index.find(key);
        if (it == index.end()) return false;
        size_t at = it->second;
        index.erase(it);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
        for (size_t i = at; i < items.size(); ++i) index[items[i].first] = i;
        return true;
    }

    // Same entries in the same order; the index follows from them.
    bool operator==(const OrderedDictionary& other) const { return items == other.items; }

private:
    std::vector<value_type> items;
    std::unordered_map<K, size_t> index;  // key -> its place in items
};
