/*
 * Keeps the pairs in a list, which sets the order, and a hash from each key to its list position
 * for look-up. Every change must keep the two in step. Replacing and appending leave the other
 * positions valid, while removing shifts them and calls for a new index. Outside access to the
 * list is const, so no key can change behind the index.
 */
#pragma once
// A dictionary that keeps its keys in insertion order (QVariantMap sorts them).
// Used for the report model, issue maps, reference lists and worker results.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <utility>

class OrderedMap {
public:
    using Entry = std::pair<QString, QVariant>;

    OrderedMap() = default;
    // A repeated key keeps its first place and takes the last value: {a,1}, {b,2}, {a,3} gives
    // a=3, b=2.
    OrderedMap(std::initializer_list<Entry> init)
    {
        for (const auto& e : init)
            insert(e.first, e.second);
    }

    bool contains(const QString& key) const { return index_.contains(key); }
    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }

    // Sets the value; a new key goes to the end, an existing key keeps its place.
    void insert(const QString& key, const QVariant& value)
    {
        const auto it = index_.constFind(key);
        if (it != index_.constEnd()) {
            entries_[*it].second = value;
            return;
        }
        // The size before the append is the new entry's position, so this line must come first.
        index_.insert(key, entries_.size());
        entries_.append({key, value});
    }

    // Checked look-up: a missing key throws std::out_of_range.
    const QVariant& at(const QString& key) const
    {
        const auto it = index_.constFind(key);
        if (it == index_.constEnd())
            throw std::out_of_range(("key not found: " + key).toStdString());
        // The reference points into the list; do not hold it across a change to the map.
        return entries_[*it].second;
    }
    QVariant value(const QString& key, const QVariant& fallback = QVariant()) const
    {
        const auto it = index_.constFind(key);
        return it == index_.constEnd() ? fallback : entries_[*it].second;
    }

    bool remove(const QString& key)
    {
        const auto it = index_.constFind(key);
        if (it == index_.constEnd())
            return false;
        entries_.removeAt(*it);
        // With a, b, c at 0, 1, 2, removing a moves b to 0 and c to 1.
        rebuildIndex();
        return true;
    }
    void clear()
    {
        entries_.clear();
        index_.clear();
    }

    QStringList keys() const
    {
        QStringList k;
        k.reserve(entries_.size());
        for (const auto& e : entries_)
            k.append(e.first);
        return k;
    }
    QVariantList values() const
    {
        QVariantList v;
        v.reserve(entries_.size());
        for (const auto& e : entries_)
            v.append(e.second);
        return v;
    }
    const QList<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }

    // Order counts: the same pairs in another order are unequal.
    bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }

private:
    void rebuildIndex()
    {
        index_.clear();
        for (qsizetype i = 0; i < entries_.size(); ++i)
            index_.insert(entries_[i].first, i);
    }

    QList<Entry> entries_;
    QHash<QString, qsizetype> index_;
};

// Lets a QVariant hold an OrderedMap, so maps can be nested as values.
Q_DECLARE_METATYPE(OrderedMap)
