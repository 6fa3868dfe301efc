// A definition for indentation tests: a block opens on a line ending in "{" and closes on a
// line beginning with "}"; a line ending in "+" goes on on the next line, two levels deeper.
#pragma once

namespace editor_test {

inline const char* const kBraces = R"def(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.4">
	<name>Braces</name>
	<blockStartMarker indent="1">\{\s*$</blockStartMarker>
	<blockEndMarker>^\s*\}</blockEndMarker>
	<lineContinuationMarker indent="2">\+\s*$</lineContinuationMarker>
	<contexts defaultColor="#000000" caseSensitive="no">
	</contexts>
</highlightDefinition>
)def";

} // namespace editor_test
