#pragma once

class QString;

namespace kelmora {

// Overwrites the characters of a string that held key or note text with zeros and empties
// it. The zeroed storage stays with the string until it goes. A string that shares the
// characters keeps them: it is another holder of the text, and scrubs its own copy.
void ScrubText(QString& text);

}  // namespace kelmora
