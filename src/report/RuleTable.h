#pragma once
// Fixed look-up tables of the report checker: built once from literal data, read-only afterwards.
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <stdexcept>
#include <utility>

// An insertion-ordered table with unique keys. A later pair with a key already present replaces
// that key's value and keeps its place. Accessors are checked: a missing key or a bad index throws.
template <typename Key, typename Value>
class FixedTable {
public:
    using Entry = std::pair<Key, Value>;

    FixedTable() = default;
    FixedTable(std::initializer_list<Entry> pairs)
    {
        for (const auto& p : pairs)
            assign(p.first, p.second);
    }

    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    bool contains(const Key& key) const { return find(key) != nullptr; }

    const Value& at(const Key& key) const
    {
        if (const Value* v = find(key))
            return *v;
        throw std::out_of_range("table has no such key");
    }
    const Key& keyAt(qsizetype index) const
    {
        if (index < 0 || index >= entries_.size())
            throw std::out_of_range("table index out of range");
        return entries_[index].first;
    }
    QList<Key> keys() const
    {
        QList<Key> k;
        k.reserve(entries_.size());
        for (const auto& e : entries_)
            k.append(e.first);
        return k;
    }
    const QList<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }

private:
    const Value* find(const Key& key) const
    {
        for (const auto& e : entries_)
            if (e.first == key)
                return &e.second;
        return nullptr;
    }
    void assign(const Key& key, const Value& value)
    {
        for (auto& e : entries_)
            if (e.first == key) {
                e.second = value;
                return;
            }
        entries_.append({key, value});
    }

    QList<Entry> entries_;
};

// Sector code -> ordered list of discipline or category codes.
class RuleTable : public FixedTable<QString, QStringList> {
public:
    using FixedTable::FixedTable;

    // The rule question: the sector is a key, its list is not empty and holds the code.
    // Codes are compared exactly as given (no trimming, letter case kept).
    bool holds(const QString& sector, const QString& code) const
    {
        for (const auto& e : entries())
            if (e.first == sector)
                return !e.second.isEmpty() && e.second.contains(code);
        return false;
    }
};

// Code -> display name (sector names, discipline names).
using NameTable = FixedTable<QString, QString>;
// Device category code -> the text that specifies the kind.
using CategoryNameTable = FixedTable<qint64, QString>;
