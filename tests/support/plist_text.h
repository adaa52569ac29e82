#pragma once
// Property-list documents written out by hand, as a file on disk holds them, for tests that
// feed the parser or the game's store.

#include <string>

namespace vantrel::test {

/// body inside the XML prologue, the doctype and the <plist version="1.0"> element.
inline std::string plistDocument(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

}  // namespace vantrel::test
