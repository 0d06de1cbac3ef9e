#pragma once
// A small map that keeps keys in insertion order, so the save file lists countries in the order
// they were finished and reads back the same way. Lookups are linear: the record's maps hold a
// few hundred entries at most. (nlohmann::ordered_map stores const keys and cannot be
// copy-assigned, which the record needs.)
#include <algorithm>
#include <cstddef>
#include <stdexcept>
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
    void clear() { items.clear(); }

    iterator find(const K& key) {
        return std::find_if(items.begin(), items.end(), [&](const value_type& kv) { return kv.first == key; });
    }
    const_iterator find(const K& key) const {
        return std::find_if(items.begin(), items.end(), [&](const value_type& kv) { return kv.first == key; });
    }
    bool contains(const K& key) const { return find(key) != end(); }
    size_t count(const K& key) const { return contains(key) ? 1 : 0; }

    // Adds at the end when missing; an existing key keeps its place.
    V& operator[](const K& key) {
        auto it = find(key);
        if (it != end()) return it->second;
        items.emplace_back(key, V{});
        return items.back().second;
    }
    // False (and no change) when the key is already there.
    bool emplace(const K& key, V value) {
        if (contains(key)) return false;
        items.emplace_back(key, std::move(value));
        return true;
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
    bool erase(const K& key) {
        auto it = find(key);
        if (it == end()) return false;
        items.erase(it);
        return true;
    }

    bool operator==(const OrderedDictionary&) const = default;

private:
    std::vector<value_type> items;
};
