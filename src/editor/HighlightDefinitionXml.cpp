// Reading and writing a highlight definition as a highlightDefinition document.
#include "HighlightDefinition.h"
#include "XmlTree.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace editor {

namespace {

// The newest version the reader accepts. ToXML writes its version as separate text, so the two
// have to change together.
constexpr double kVersion = 1.4;

// The decimal number at the start of text; 0 when there is none.
double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    while (i < n && text[i].isDigit())
        ++i;
    // The point counts only with a digit behind it: "1.4b" reads as 1.4 and "2." as 2.
    if (i < n && text[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        while (j < n && text[j].isDigit())
            ++j;
        if (j > i + 1)
            i = j;
    }
    bool ok = false;
    const double v = text.left(i).toDouble(&ok);
    // Digits that fail to convert become an infinity rather than 0, so indentOf refuses them and a
    // huge version counts as too new.
    if (!ok && std::any_of(text.begin(), text.begin() + i, [](QChar c) { return c.isDigit(); }))
        return text.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;   // too large for a double
    return ok ? v : 0;
}

// The indent attribute, refused when the line table cannot hold it.
qint64 indentOf(const XmlNode& node)
{
    const double v = leadingNumber(node.attribute("indent"));
    // The bounds lie one outside the 32-bit range because the cast below drops the fraction:
    // 2147483647.9 passes and becomes 2147483647, while 2147483648 is refused. The negated form
    // would refuse a NaN as well.
    if (!(v > double(std::numeric_limits<qint32>::min()) - 1 && v < double(std::numeric_limits<qint32>::max()) + 1))
        throw std::runtime_error(("indent out of range: " + node.attribute("indent")).toStdString());
    return static_cast<qint64>(v);
}

// Element text that must hold a pattern the engine can compile.
QString patternOf(const XmlNode& node)
{
    const QString p = node.firstChildText();
    // Compiled here only to test it; the rule classes compile it again with their own options. The
    // exception ends the whole load, since LoadFromXml turns it into false.
    const QRegularExpression re(p);
    if (!re.isValid())
        throw std::runtime_error(("bad regular expression in " + node.value + ": " + re.errorString()).toStdString());
    return p;
}

// A value that is neither word fails both tests, so an unknown bold value reads as off while an
// unknown enabled value reads as on.
bool isTrue(const QString& v) { return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }
bool isFalse(const QString& v) { return v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0; }

// Flags and colours shared by context elements and the placeholders element.
void readStyle(HighlightContext& c, const XmlNode& node, bool alwaysColor)
{
    const QString color = node.attribute("highlightColor");
    // With alwaysColor an empty attribute still sets the colour, and ColorFromText makes it black.
    // Without it the colour the context already has is kept.
    if (alwaysColor || !color.isEmpty())
        c.HighlightColor = HighlightDefinition::ColorFromText(color);
    const QString background = node.attribute("backgroundColor");
    if (!background.isEmpty())
        c.setBackgroundColor(HighlightDefinition::ColorFromText(background));
    // An empty attribute leaves the flag as it was, unlike enabled below, which is set on each
    // call.
    if (const QString v = node.attribute("bold"); !v.isEmpty())
        c.Bold = isTrue(v);
    if (const QString v = node.attribute("italic"); !v.isEmpty())
        c.Italic = isTrue(v);
    if (const QString v = node.attribute("underline"); !v.isEmpty())
        c.Underline = isTrue(v);
    c.Enabled = !isFalse(node.attribute("enabled"));
}

void writeStyle(const HighlightContext& c, XmlNode& e)
{
    e.setAttribute("highlightColor", QLatin1Char('#') + HighlightDefinition::ColorToText(c.HighlightColor));
    // Background, flags and enabled are written only when they differ from what the reader assumes
    // without the attribute.
    if (c.HasBackgroundColor())
        e.setAttribute("backgroundColor", QLatin1Char('#') + HighlightDefinition::ColorToText(c.BackgroundColor()));
    if (c.Bold)
        e.setAttribute("bold", QStringLiteral("true"));
    if (c.Italic)
        e.setAttribute("italic", QStringLiteral("true"));
    if (c.Underline)
        e.setAttribute("underline", QStringLiteral("true"));
    if (!c.Enabled)
        e.setAttribute("enabled", QStringLiteral("false"));
}

// A line end and level tabs, without limit.
void indentUnbounded(XmlNode& node, qint64 level, bool indentEndTag)
{
    // Level 2 gives a line end and two tabs; a negative level counts as 0. Contexts can nest to
    // any depth, so their indentation has no upper limit here.
    const QString text = QLatin1Char('\n') + QString(std::max<qint64>(level, 0), QLatin1Char('\t'));
    // The text goes in front of node among its parent's children, so node must already be attached
    // to a parent.
    node.insertTextBefore(text);
    if (indentEndTag)
        node.appendText(text);
}

bool skippedOnWrite(const HighlightContext& c)
{
    // These two do not come from context elements: the constructor makes the whitespace context,
    // and the placeholders element makes the other. Written as contexts, they would be added a
    // second time on reading.
    return c.isPlaceholder || c.Name.compare(HighlightContext::kWhitespaceName, Qt::CaseInsensitive) == 0;
}

XmlNode* textElement(XmlNode& parent, const char* name, const QString& text)
{
    XmlNode* e = parent.appendElement(name);
    e->appendText(text);
    return e;
}

} // namespace

QString HighlightDefinition::ColorToText(Color color)
{
    // The mask drops the alpha byte and the padding restores leading zeros: 0xFF00AB12 becomes
    // "00AB12".
    return QString::number(color & 0xFFFFFFu, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

Color HighlightDefinition::ColorFromText(const QString& text)
{
    QStringView digits(text);
    if (digits.startsWith(QLatin1Char('#')))
        digits = digits.mid(1);
    bool ok = false;
    // Eight digits are read and then cut, so "80FF0000" gives FF0000. Text that is not hexadecimal
    // or exceeds 32 bits gives 0.
    const uint v = digits.toUInt(&ok, 16);
    return ok ? (v & 0xFFFFFFu) : 0;
}

void HighlightDefinition::IndentNode(XmlNode& node, qint64 level, bool indentEndTag)
{
    static const QString kIndent = QLatin1Char('\n') + QString(20, QLatin1Char('\t'));
    // The line end is one of the characters taken, hence the + 1: level 2 takes three characters.
    const QString text = kIndent.left(std::clamp<qint64>(level, 0, 20) + 1);
    node.insertTextBefore(text);
    if (indentEndTag)
        node.appendText(text);
}

void HighlightContext::LoadFromXmlNode(const XmlNode& node)
{
    Name = node.attribute("name");
    readStyle(*this, node, true);
    // Elements may come in any order. Of a repeated pattern element the last one wins, while lists
    // and nested contexts add up; elements with other names are ignored.
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        const XmlNode& child = *node.children[i];
        if (child.isElement("startRegEx")) {
            StartRegEx = patternOf(child);
        } else if (child.isElement("endRegEx")) {
            setEndRegEx(patternOf(child));
        } else if (child.isElement("entryRegEx")) {
            EntryRegEx = patternOf(child);
        } else if (child.isElement("keywords") || child.isElement("regExes")) {
            const bool keywords = child.isElement("keywords");
            for (const auto& item : child.children) {
                // Comments between entries are passed over; any other node that is not an element
                // fails the load. The entry's own element name is not checked.
                if (item->kind == XmlNode::Comment)
                    continue;
                if (item->kind != XmlNode::Element)
                    throw std::runtime_error("text where a list entry belongs");
                // Keywords are taken as they are, while each regExes entry must compile.
                if (keywords)
                    addKeyword(item->firstChildText());
                else
                    addRegEx(patternOf(*item));
            }
        } else if (child.isElement("highlightContext")) {
            // A nested context takes over the letter-case setting of its parent and is read
            // completely, with its own nested contexts, before it is attached.
            auto sub = std::make_shared<HighlightContext>(caseSensitive(), true);
            sub->LoadFromXmlNode(child);
            addSubContext(sub);
        }
    }
}

void HighlightContext::appendToXMLNode(XmlNode& parent, qint64 level) const
{
    XmlNode* e = parent.appendElement("highlightContext");
    e->setAttribute("name", Name);
    writeStyle(*this, *e);
    // Empty patterns are left out. The children are indented one level deeper than the context
    // itself: at level 2 they get three tabs and the list entries below get four.
    const std::pair<const char*, QString> patterns[] = {{"startRegEx", StartRegEx}, {"endRegEx", EndRegEx()}, {"entryRegEx", EntryRegEx}};
    for (const auto& [name, text] : patterns) {
        if (!text.isEmpty())
            indentUnbounded(*textElement(*e, name, text), level + 1, false);
    }
    for (const auto& [name, list] : {std::pair<const char*, const QStringList*>{"keywords", &mKeywords}, {"regExes", &mRegexes}}) {
        if (list->isEmpty())
            continue;
        XmlNode* l = e->appendElement(name);
        for (const QString& s : *list)
            indentUnbounded(*textElement(*l, "string", s), level + 2, false);
        // Done after the entries are in, because the line end for the end tag is appended behind
        // the last child.
        indentUnbounded(*l, level + 1, true);
    }
    for (const auto& sub : mSubContexts) {
        // A skipped context is left out together with everything nested in it.
        if (!skippedOnWrite(*sub))
            sub->appendToXMLNode(*e, level + 1);
    }
    indentUnbounded(*e, level, true);
}

void SymbolsDefinition::loadFromXmlNode(const XmlNode& node)
{
    Type = node.attribute("type");
    // The whole list is walked, so a later entryRegEx replaces an earlier one.
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        if (node.children[i]->isElement("entryRegEx"))
            EntryRegex = patternOf(*node.children[i]);
    }
}

void SymbolsDefinition::appendToXMLNode(XmlNode& parent, qint64 level) const
{
    XmlNode* s = parent.appendElement("symbol");
    s->setAttribute("type", Type);
    if (!EntryRegex.isEmpty())
        indentUnbounded(*textElement(*s, "entryRegEx", EntryRegex), level + 1, false);
    indentUnbounded(*s, level, true);
}

bool HighlightDefinition::LoadFromXml(const QString& text)
{
    // A bad pattern, an indent out of range or stray text in a list throws from any depth, and the
    // single catch below turns it into false.
    try {
        const std::unique_ptr<XmlNode> root = parseXmlDocument(text);
        if (!root || !root->isElement("highlightDefinition"))
            return false;
        // A missing version reads as 0 and is accepted; "1.4" passes and "1.5" is refused.
        if (leadingNumber(root->attribute("version")) > kVersion)
            return false;
        // Enforces that start and end markers alternate. Two starts in a row or an end without a
        // start refuse the document, because addBlockEndRule ties an end to the latest start. A
        // last start without an end is accepted.
        bool startOpen = false;
        // Absent and empty differ: without the attribute a matching rule keeps the state, while
        // newstate="" switches to the empty state.
        auto newState = [](const XmlNode& n) {
            return n.hasAttribute("newstate") ? std::optional<QString>(n.attribute("newstate")) : std::nullopt;
        };
        for (const auto& childPtr : root->children) {
            const XmlNode& child = *childPtr;
            if (child.isElement("name")) {
                setName(child.children.empty() ? QString() : child.firstChildText());   // written so when empty
            } else if (child.isElement("blockStartMarker")) {
                if (startOpen)
                    return false;
                // Pattern and indent are read before the call takes place, so a failure in either
                // adds no rule.
                addBlockStartRule(child.attribute("condition"), patternOf(child),
                                  indentOf(child), newState(child));
                startOpen = true;
            } else if (child.isElement("blockEndMarker")) {
                if (!startOpen)
                    return false;
                addBlockEndRule(child.attribute("condition"), patternOf(child), newState(child));
                startOpen = false;
            } else if (child.isElement("lineContinuationMarker")) {
                addLineContinuationRule(patternOf(child), indentOf(child));
            } else if (child.isElement("symbols")) {
                for (const auto& s : child.children) {
                    // Other nodes between the symbols are ignored, unlike in the keyword and
                    // regExes lists.
                    if (!s->isElement("symbol"))
                        continue;
                    auto rule = std::make_shared<SymbolsDefinition>();
                    rule->loadFromXmlNode(*s);
                    addSymbol(rule);
                }
                // Patterns that compile alone can still clash once joined, for example when two of
                // them name a group alike.
                if (!mSymbolRegex.isValid())
                    return false;
            } else if (child.isElement("placeholders")) {
                auto p = std::make_shared<HighlightContext>(false, false);
                // Set before addContext, which compares against it to keep this context from being
                // given itself. Contexts read afterwards receive it there, so the placeholders
                // element has to precede contexts, as ToXML writes it.
                PlaceholderContextDef = p;
                p->EntryRegEx = patternOf(child);
                p->isPlaceholder = true;
                p->Name = QStringLiteral("Placeholders");
                // Without a highlightColor attribute the placeholder keeps its initial colour
                // instead of turning black.
                readStyle(*p, child, false);
                addContext(p);
            } else if (child.isElement("contexts")) {
                setDefaultColor(ColorFromText(child.attribute("defaultColor")));
                // Must precede the loop, since each context takes _caseSensitive when it is
                // created.
                setCaseSensitive(YN2Bool(child.attribute("caseSensitive")));
                for (const auto& c : child.children) {
                    if (c->kind != XmlNode::Element)
                        continue;
                    auto context = std::make_shared<HighlightContext>(_caseSensitive, true);
                    // Loaded before addContext, which at once counts the groups in the context's
                    // search pattern.
                    context->LoadFromXmlNode(*c);
                    addContext(context);
                }
                // Checks the joined pattern, as for the symbols above.
                if (!mContextRegex.isValid())
                    return false;
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool HighlightDefinition::LoadFromXml(const QFileInfo& file)
{
    if (file.filePath().isEmpty())
        return false;
    QFile f(file.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kMaxBytes = 10 * 1024 * 1024;
    // Refused by size before anything is read; a file of exactly 10485760 bytes still passes.
    if (f.size() > kMaxBytes)
        return false;
    return LoadFromXml(QString::fromUtf8(f.readAll()));
}

QString HighlightDefinition::ToXML() const
{
    // A parent for the root, needed because IndentNode puts text in front of the node it is given.
    XmlNode document(XmlNode::Element, QString());
    XmlNode* root = document.appendElement("highlightDefinition");
    root->setAttribute("version", QStringLiteral("1.4"));
    IndentNode(*textElement(*root, "name", _name), 1, false);
    // End rules follow their start rules, so the file pairs each end with its start.
    for (const auto& [condition, rules] : blockStartDef) {
        // States come out in map order, but rules within a state keep the order they were added
        // in, which decides which one matches first.
        for (const StartMarkerRule& r : rules) {
            XmlNode* e = textElement(*root, "blockStartMarker", r.pattern->pattern());
            if (!condition.isEmpty())
                e->setAttribute("condition", condition);
            e->setAttribute("indent", QString::number(r.indent));
            if (r.newState)
                e->setAttribute("newstate", *r.newState);
            IndentNode(*e, 1, false);
            for (const auto& [endCondition, ends] : blockEndDef) {
                for (const EndMarkerRule& end : ends) {
                    // Ties are found by the identity of the pattern object, whatever state the end
                    // rule is filed under, so two start rules with equal text keep their own ends.
                    if (end.startPattern != r.pattern)
                        continue;
                    XmlNode* x = textElement(*root, "blockEndMarker", end.pattern->pattern());
                    if (!endCondition.isEmpty())
                        x->setAttribute("condition", endCondition);
                    if (end.newState)
                        x->setAttribute("newstate", *end.newState);
                    IndentNode(*x, 1, false);
                }
            }
        }
    }
    for (const auto& [pattern, indent] : lineContinuationDef) {
        XmlNode* e = textElement(*root, "lineContinuationMarker", pattern->pattern());
        e->setAttribute("indent", QString::number(indent));
        IndentNode(*e, 1, false);
    }
    // Written even without rules, as an empty element.
    XmlNode* symbols = root->appendElement("symbols");
    for (const auto& s : mSymbols)
        s->appendToXMLNode(*symbols, 2);
    IndentNode(*symbols, 1, true);
    // Placed before the contexts so that they receive the placeholder context when the document is
    // read back.
    if (PlaceholderContextDef) {
        XmlNode* p = root->appendElement("placeholders");
        writeStyle(*PlaceholderContextDef, *p);
        p->appendText(PlaceholderContextDef->EntryRegEx);
        IndentNode(*p, 1, false);
    }
    XmlNode* contexts = root->appendElement("contexts");
    contexts->setAttribute("defaultColor", QLatin1Char('#') + ColorToText(_defaultColor));
    contexts->setAttribute("caseSensitive", bool2YN(_caseSensitive));
    for (const auto& c : mSubContexts) {
        if (!skippedOnWrite(*c))
            c->appendToXMLNode(*contexts, 2);
    }
    IndentNode(*contexts, 1, true);
    // Comes last, so the line end before the root's end tag follows all its children.
    IndentNode(*root, 0, true);
    // IndentNode has just put this text in front of the root, which makes it the first child of
    // document. The writer is given only the root, so the text is passed along separately.
    const QString before = document.children.front()->value;   // the root's own line end
    return writeXmlDocument(*root, before);
}

bool HighlightDefinition::SaveAsXml(const QFileInfo& file) const
{
    if (file.filePath().isEmpty())
        return false;
    try {
        // The text is complete before the file is opened, so an exception while building it
        // touches nothing on disk.
        const QByteArray bytes = ToXML().toUtf8();
        // QSaveFile writes to a temporary file and replaces the target only in commit. Returning
        // early, after a short write for instance, discards the temporary file.
        QSaveFile f(file.filePath());
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
        return f.commit();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace editor
