#pragma once
// A least-recently-used map bounded by entry count and by a caller-supplied cost (bytes),
// so caches of rendered text and uploaded images cannot grow without limit.
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace pf {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
    // onEvict runs for every value that leaves the cache (eviction, erase, clear).
    LruCache(std::size_t maxEntries, std::size_t maxCost, std::function<void(Value&)> onEvict = {})
        : maxEntries_(maxEntries), maxCost_(maxCost), onEvict_(std::move(onEvict)) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;
    ~LruCache() { clear(); }

    // The value, marked most recently used; nullptr when absent.
    Value* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }

    // Inserts or replaces; then evicts the least recently used entries over the bounds
    // (never the one just inserted).
    Value& put(const Key& key, Value value, std::size_t cost) {
        erase(key);
        order_.push_front(Entry{key, std::move(value), cost});
        index_.emplace(key, order_.begin());
        cost_ += cost;
        while (order_.size() > 1 && (order_.size() > maxEntries_ || cost_ > maxCost_)) evictBack();
        return order_.front().value;
    }

    void erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        release(it->second);
        index_.erase(it);
    }

    // Removes every entry the predicate accepts.
    template <class Pred>
    void eraseIf(Pred&& pred) {
        for (auto it = order_.begin(); it != order_.end();) {
            auto next = std::next(it);
            if (pred(it->key, it->value)) {
                index_.erase(it->key);
                release(it);
            }
            it = next;
        }
    }

    void clear() {
        while (!order_.empty()) evictBack();
    }

    std::size_t size() const { return order_.size(); }
    std::size_t cost() const { return cost_; }
    std::size_t maxEntries() const { return maxEntries_; }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };
    using Iter = typename std::list<Entry>::iterator;

    void release(Iter it) {
        cost_ -= it->cost;
        if (onEvict_) onEvict_(it->value);
        order_.erase(it);
    }
    void evictBack() {
        auto it = std::prev(order_.end());
        index_.erase(it->key);
        release(it);
    }

    std::size_t maxEntries_;
    std::size_t maxCost_;
    std::function<void(Value&)> onEvict_;
    std::list<Entry> order_;
    std::unordered_map<Key, Iter, Hash> index_;
    std::size_t cost_ = 0;
};

}  // namespace pf
