// Text for the report's files: numbers written the same whatever the
// program's locale (a window program takes the user's, whose decimal comma
// would break JSON, CSV and SVG), and text escaped for HTML and JSON.
#pragma once

#include "EscapedText.h"
#include "NumberText.h"

#include <string>

// s as HTML or XML text or attribute value, valid UTF-8; control characters
// other than blanks and line ends, which XML has not, become U+FFFD.
std::string HtmlEscaped(const std::string& s);
// s as a JSON string, quoted and escaped, valid UTF-8.
std::string JsonQuoted(const std::string& s);
