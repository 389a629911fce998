#pragma once
// Line handling shared by the protocol clients.
#include <string>
#include <vector>

// text without its CR and LF bytes: a value written into a header or a
// command line cannot end that line early or add one.
std::string WithoutLineBreaks(const std::string& text);

// The lines of text, cut at CR LF, a lone CR or a lone LF; a last line
// without a line end is kept when it is not empty.
std::vector<std::string> SplitLines(const std::string& text);
