// Compressed prefix trie of completion words; matching ignores letter case, a word keeps the
// case in which its characters were first stored. "head.rest" stores rest in head's member trie.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace editor {

class PaTrie;

class PaTrieNode {
public:
    QVariant Data;
    QString Key;
    std::unique_ptr<PaTrie> KeyMembers;
    std::vector<std::unique_ptr<PaTrieNode>> SubNodes;

    PaTrieNode() = default;
    PaTrieNode(const QString& key, const QVariant& value) : Data(value), Key(key) {}
    virtual ~PaTrieNode();

    virtual PaTrieNode* addKey(const QString& key, const QVariant& value);
    // The node in whose edge key ends; path gets the keys of the nodes above it.
    virtual PaTrieNode* findNode(const QString& key, QString& path);
    virtual PaTrieNode* splitNode(const QString& key, const QVariant& value, qint64 shared);
    // Appends the words at and below this node, in pre-order; prefix is the parent's word.
    virtual void subnodePaths(const QString& prefix, QStringList& list);

    bool isIntermediate() const { return intermediateNode; }

private:
    PaTrieNode* appendNewNode(const QString& key, const QVariant& value);
    PaTrieNode* chooseChild(const QString& key, qint64& shared) const;

    bool intermediateNode = false;
    QStringList Keys;
    bool sortedNodes = false;
};

class PaTrie {
public:
    PaTrie();
    virtual ~PaTrie();

    // The node now holding the word (or member); none for an empty key or one ending in ".".
    virtual PaTrieNode* addKey(const QString& key, const QVariant& value);
    // Stored words beginning with prefix; extension becomes their common beginning when prefix
    // leads to a node, else it stays as it was.
    virtual QStringList wordsForPrefix(const QString& prefix, QString& extension);

    PaTrieNode* root() const { return Root.get(); }

private:
    std::unique_ptr<PaTrieNode> Root;
};

} // namespace editor
