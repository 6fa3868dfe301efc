// A field coloured by a definition with one block rule pair and placeholders, built once its
// colouring is complete (two seconds at most).
#pragma once

#include "editor/HighlightDefinition.h"
#include "editor/ZideruVodeVidaz.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace editor_test {

// The block rules match a line that holds just an opening tag without a slash, or just a closing
// tag. A placeholder is written {#name#}, and its group captures the text between the marks.
inline const char* const kBlocksAndPlaceholders = R"def(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.4">
	<name>Placeholders</name>
	<blockStartMarker indent="1">^\s*&lt;[a-zA-Z][^/&gt;]*&gt;\s*$</blockStartMarker>
	<blockEndMarker>^\s*&lt;/[^&gt;]+&gt;\s*$</blockEndMarker>
	<placeholders highlightColor="#304F78" backgroundColor="#E9EFFA" bold="true">\{#(.+?)#\}</placeholders>
	<contexts defaultColor="#000000" caseSensitive="no">
	</contexts>
</highlightDefinition>
)def";

struct PlaceholderField : editor::ZideruVodeVidaz {
    explicit PlaceholderField(const QString& text)
    {
        auto d = std::make_shared<editor::HighlightDefinition>();
        d->LoadFromXml(QString::fromUtf8(kBlocksAndPlaceholders));
        setText(text);
        setSyntaxDefinition(d);
        // The quit signals are connected before the busy check. The loop runs only while work is
        // pending; otherwise it would just wait for the timer, which also ends the wait if the
        // colouring never completes.
        QEventLoop loop;
        QObject::connect(this, &ZideruVodeVidaz::HighlightingComplete, &loop, &QEventLoop::quit);
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        if (HighLighterTaskBusy())
            loop.exec();
    }
    // Gives the selected text, empty when the selection has no length.
    QString selected() { return Text(SelStart(), SelLength()); }
};

} // namespace editor_test
