/*
 * Builds small tries with addKey and checks the completions wordsForPrefix gives for a prefix,
 * along with the extended prefix it hands back. Some tests also look into the nodes, since splits,
 * stored case and node identity decide what later calls return. A dot in a key separates a word
 * from its members, which are listed only once the prefix has passed that dot.
 */
#include "editor/PaTrie.h"

#include <gtest/gtest.h>

using namespace editor;

namespace {

// Presets the extension to a marker, so a test can tell an extension written as empty from one
// never written. A prefix that matches nothing leaves the marker in place.
QStringList words(PaTrie& t, const QString& prefix, QString* ext = nullptr)
{
    QString e = "unchanged";
    QStringList list = t.wordsForPrefix(prefix, e);
    if (ext)
        *ext = e;
    return list;
}

} // namespace

TEST(PaTrie, EmptyTrie)
{
    PaTrie t;
    QString ext;
    EXPECT_TRUE(words(t, "", &ext).isEmpty());
    EXPECT_EQ(ext, "");
    EXPECT_TRUE(words(t, "a", &ext).isEmpty());
    EXPECT_EQ(ext, "unchanged");
    EXPECT_EQ(t.addKey("", 1), nullptr);
}

TEST(PaTrie, SplitsSharedPartAndCompletesPrefix)
{
    PaTrie t;
    t.addKey("hello", 1);
    t.addKey("help", 2);
    // Both words share "hel", so the root has one child, with "lo" and "p" below it.
    ASSERT_EQ(t.root()->SubNodes.size(), 1u);
    PaTrieNode* hel = t.root()->SubNodes[0].get();
    EXPECT_EQ(hel->Key, "hel");
    EXPECT_TRUE(hel->isIntermediate());
    EXPECT_FALSE(hel->Data.isValid());
    ASSERT_EQ(hel->SubNodes.size(), 2u);

    QString ext;
    EXPECT_EQ(words(t, "he", &ext), (QStringList{"hello", "help"}));
    EXPECT_EQ(ext, "hel");
    EXPECT_TRUE(words(t, "hex", &ext).isEmpty());
    EXPECT_EQ(ext, "unchanged");
    EXPECT_TRUE(words(t, "helloo").isEmpty());

    // The node made by the split becomes a word of its own; no new node is added.
    EXPECT_EQ(t.addKey("hel", 3), hel);
    EXPECT_FALSE(hel->isIntermediate());
    EXPECT_EQ(words(t, "he"), (QStringList{"hel", "hello", "help"}));
}

TEST(PaTrie, WordEndingAtSplitIsListedOnceWhenAddedAgain)
{
    PaTrie t;
    t.addKey("hello", 1);
    PaTrieNode* first = t.addKey("hel", 2);
    ASSERT_NE(first, nullptr);
    // The word ends exactly where "hello" is split, so its node carries an empty key beside the
    // one for "lo".
    EXPECT_TRUE(first->Key.isEmpty());
    QString ext;
    EXPECT_EQ(words(t, "h", &ext), (QStringList{"hel", "hello"}));
    EXPECT_EQ(ext, "hel");

    PaTrieNode* again = t.addKey("HEL", 5);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Data.toInt(), 5);
    EXPECT_EQ(words(t, "h"), (QStringList{"hel", "hello"}));
}

TEST(PaTrie, KeepsFirstStoredCase)
{
    PaTrie t;
    t.addKey("Hello", 1);
    t.addKey("help", 2);
    // The split moved the word onto the child that carries it on.
    PaTrieNode* hello = t.root()->SubNodes[0]->SubNodes[0].get();
    ASSERT_EQ(hello->Key, "lo");
    QString ext;
    // "help" comes back as "Help", because the shared letters are stored once, in the case of the
    // first key.
    EXPECT_EQ(words(t, "he", &ext), (QStringList{"Hello", "Help"}));
    EXPECT_EQ(ext, "Hel");
    EXPECT_EQ(t.addKey("HELLO", 9), hello);
    EXPECT_EQ(hello->Data.toInt(), 9);
    EXPECT_EQ(words(t, "HE"), (QStringList{"Hello", "Help"}));
}

TEST(PaTrie, EmptyPrefixListsAllWordsInOrder)
{
    PaTrie t;
    t.addKey("Cat", 1);
    t.addKey("bat", 2);
    t.addKey("battle", 3);
    t.addKey("doc.title", 4);
    // The order ignores case, and "doc.title" contributes its head "doc" but not its member.
    EXPECT_EQ(words(t, ""), (QStringList{"bat", "battle", "Cat", "doc"}));
}

TEST(PaTrie, Members)
{
    PaTrie t;
    PaTrieNode* title = t.addKey("doc.title", 1);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Data.toInt(), 1);
    t.addKey("doc.type", 2);

    QString ext;
    EXPECT_EQ(words(t, "doc.t", &ext), (QStringList{"title", "type"}));
    EXPECT_EQ(ext, "t");
    // Nothing is typed after the dot, so the extension stays empty although both members begin
    // with "t".
    EXPECT_EQ(words(t, "doc.", &ext), (QStringList{"title", "type"}));
    EXPECT_EQ(ext, "");
    EXPECT_EQ(words(t, "do", &ext), (QStringList{"doc"}));
    EXPECT_EQ(ext, "doc");
    // The part before the dot must be a whole word: "d" is only a prefix of "doc".
    for (const char* p : {"dox.t", "d.t"})
        EXPECT_TRUE(words(t, p).isEmpty()) << p;

    t.addKey("a.b.c", 3);
    EXPECT_EQ(words(t, "a.b."), (QStringList{"c"}));
    EXPECT_TRUE(words(t, "a.").contains("b"));

    // A key ending in a dot gives no node, yet its head "e" is stored as a word.
    EXPECT_EQ(t.addKey("e.", 4), nullptr);
    EXPECT_EQ(words(t, "e"), (QStringList{"e"}));
    EXPECT_TRUE(words(t, "e.").isEmpty());

    t.addKey(".x", 5);
    EXPECT_EQ(words(t, "."), (QStringList{"x"}));
}

TEST(PaTrie, MembersOfHeadInsideLongerWord)
{
    PaTrie t;
    t.addKey("document", 1);
    t.addKey("doc.title", 2);
    // "doc" ends inside the edge "document", which has to be split before the member can hang on
    // it.
    EXPECT_EQ(words(t, "doc.t"), (QStringList{"title"}));
    EXPECT_EQ(words(t, "do"), (QStringList{"doc", "document"}));
    // Members move with the word when its edge is split later.
    t.addKey("dot", 3);
    EXPECT_EQ(words(t, "doc.t"), (QStringList{"title"}));
    EXPECT_EQ(words(t, "do"), (QStringList{"doc", "document", "dot"}));
}

TEST(PaTrie, CountsCharactersNotUnits)
{
    PaTrie t;
    // The emoji takes two UTF-16 units in a QString, so "a😀" is two characters but three units.
    // Mixing the two counts would cut the key in the wrong place.
    t.addKey(QString::fromUtf8("a😀b"), 1);
    t.addKey(QString::fromUtf8("a😀c"), 2);
    QString ext;
    EXPECT_EQ(words(t, QString::fromUtf8("a😀"), &ext),
              (QStringList{QString::fromUtf8("a😀b"), QString::fromUtf8("a😀c")}));
    EXPECT_EQ(ext, QString::fromUtf8("a😀"));
}
