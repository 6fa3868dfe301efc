/*
 * Keeps completion words in a tree where a word is the Keys from the root down joined together.
 * PaTrie cuts a key at its first dot and hands the rest to the trie in the head node's KeyMembers,
 * which cuts again. Adding and looking up both descend through chooseChild, dropping the
 * characters matched at each level; a listing then collects the words below the node reached.
 */
#include "editor/PaTrie.h"

#include "editor/EditFieldGlobals.h"

#include <algorithm>
#include <numeric>

namespace editor {

namespace {

// Code-point counts and slices (keys may hold characters outside the BMP).
qint64 charCount(const QString& s)
{
    return s.toUcs4().size();
}

// A lone surrogate counts as one character, and a count past the end gives the whole length. A
// letter and an emoji are 2 characters but 3 units.
qsizetype unitsFor(const QString& s, qint64 chars)
{
    qsizetype i = 0;
    for (qint64 c = 0; c < chars && i < s.size(); ++c)
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return i;
}

QString leftChars(const QString& s, qint64 n) { return s.left(unitsFor(s, n)); }
QString dropChars(const QString& s, qint64 n) { return s.mid(unitsFor(s, n)); }
QString firstChar(const QString& s) { return leftChars(s, 1); }

bool sameIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

PaTrieNode::~PaTrieNode() = default;

// Picks the child sharing the longest beginning with key; with no shared character it returns
// null, so an empty-key child is not picked.
PaTrieNode* PaTrieNode::chooseChild(const QString& key, qint64& shared) const
{
    PaTrieNode* best = nullptr;
    shared = 0;
    for (const auto& child : SubNodes) {
        const qint64 n = EditFieldGlobals::LongestCommonPrefixIndex(child->Key, key);
        if (n > shared) {
            shared = n;
            best = child.get();
        }
    }
    return best;
}

PaTrieNode* PaTrieNode::addKey(const QString& key, const QVariant& value)
{
    if (key.isEmpty()) {
        // A word first stored through a split lives in the empty-key child; update it there
        // so the word is held (and listed) once.
        if (intermediateNode) {
            for (const auto& child : SubNodes) {
                if (child->Key.isEmpty()) {
                    child->Data = value;
                    return child.get();
                }
            }
        }
        Data = value;
        intermediateNode = false;
        return this;
    }
    qint64 n = 0;
    PaTrieNode* child = chooseChild(key, n);
    if (!child)
        return appendNewNode(key, value);
    // With "for" stored, "format" uses up the whole edge and goes on below it as "mat", while
    // "fox" shares only 2 of 3 characters and splits it into "fo" with "r" and "x".
    if (n == charCount(child->Key))
        return child->addKey(dropChars(key, n), value);
    return child->splitNode(key, value, n);
}

PaTrieNode* PaTrieNode::appendNewNode(const QString& key, const QVariant& value)
{
    SubNodes.push_back(std::make_unique<PaTrieNode>(key, value));
    Keys.append(firstChar(key));
    sortedNodes = false;
    return SubNodes.back().get();
}

// Makes this node the shared beginning and moves its old word, children and members down into a
// new node. A pointer kept from an earlier addKey then stands for the shared part, not the word.
PaTrieNode* PaTrieNode::splitNode(const QString& key, const QVariant& value, qint64 shared)
{
    const QString sharedPart = leftChars(Key, shared);
    auto children = std::move(SubNodes);
    const QStringList keys = Keys;
    SubNodes.clear();
    Keys.clear();

    // Needs Key still whole, so Key is shortened only at the end.
    PaTrieNode* carried = appendNewNode(dropChars(Key, shared), Data);
    carried->SubNodes = std::move(children);
    carried->Keys = keys;
    carried->intermediateNode = intermediateNode;
    carried->KeyMembers = std::move(KeyMembers);

    // Adding "fo" to "for" leaves an empty rest, so that word lives in an empty-key child.
    PaTrieNode* added = appendNewNode(dropChars(key, shared), value);

    Key = sharedPart;
    Data = QVariant();
    intermediateNode = true;
    return added;
}

PaTrieNode* PaTrieNode::findNode(const QString& key, QString& path)
{
    if (key.isEmpty())
        return this;
    qint64 n = 0;
    PaTrieNode* child = chooseChild(key, n);
    if (!child)
        return nullptr;
    // A key may end inside the child's edge: "for" reaches "format", but "fox" differs at the
    // third character and finds nothing.
    const qint64 m = std::min(charCount(key), charCount(child->Key));
    if (n < m)
        return nullptr;
    path += Key;
    return child->findNode(dropChars(key, n), path);
}

void PaTrieNode::subnodePaths(const QString& prefix, QStringList& list)
{
    // Sorting waits until a listing needs it. Keys and SubNodes are matched by index, so both are
    // rebuilt from one order; an empty key sorts first, which lists "fo" before "for".
    if (!sortedNodes) {
        std::vector<qsizetype> order(SubNodes.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
            return Keys.at(a).compare(Keys.at(b), Qt::CaseInsensitive) < 0;
        });
        std::vector<std::unique_ptr<PaTrieNode>> nodes;
        QStringList keys;
        for (qsizetype i : order) {
            nodes.push_back(std::move(SubNodes[size_t(i)]));
            keys.append(Keys.at(i));
        }
        SubNodes = std::move(nodes);
        Keys = keys;
        sortedNodes = true;
    }
    const QString word = prefix + Key;
    if (!intermediateNode && !word.isEmpty())
        list.append(word);
    for (const auto& child : SubNodes)
        child->subnodePaths(word, list);
}

PaTrie::PaTrie() : Root(std::make_unique<PaTrieNode>()) {}

PaTrie::~PaTrie() = default;

PaTrieNode* PaTrie::addKey(const QString& key, const QVariant& value)
{
    if (key.isEmpty())
        return nullptr;
    const qsizetype point = key.indexOf(u'.');
    if (point < 0)
        return Root->addKey(key, value);
    const QString head = key.left(point);
    const QString rest = key.mid(point + 1);

    QString path;
    PaTrieNode* node = Root->findNode(head, path);
    // With only "listen" stored, looking for "list" also ends in that node; the comparison shows
    // it is not the head itself.
    if (!node || !sameIgnoringCase(path + node->Key, head)) {
        // Store the head as a word (splitting a longer word's edge if need be), then take the
        // node that look-ups of the head reach.
        Root->addKey(head, QVariant());
        path.clear();
        node = Root->findNode(head, path);
    }
    if (!node)
        return nullptr;
    if (!node->KeyMembers)
        node->KeyMembers = std::make_unique<PaTrie>();
    if (rest.isEmpty())
        return nullptr;
    return node->KeyMembers->addKey(rest, value);
}

QStringList PaTrie::wordsForPrefix(const QString& prefix, QString& extension)
{
    QStringList list;
    const qsizetype point = prefix.indexOf(u'.');
    QString path;
    if (point < 0) {
        PaTrieNode* node = Root->findNode(prefix, path);
        if (!node)
            return list;
        extension = path + node->Key;
        node->subnodePaths(path, list);
        return list;
    }
    const QString head = prefix.left(point);
    PaTrieNode* node = Root->findNode(head, path);
    if (!node || !sameIgnoringCase(path + node->Key, head) || !node->KeyMembers)
        return list;
    // Members are listed without their head: for "list.a" both the words and extension begin at
    // the "a".
    return node->KeyMembers->wordsForPrefix(prefix.mid(point + 1), extension);
}

} // namespace editor
