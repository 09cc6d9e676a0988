#include "TextScrub.h"

#include <QString>

#include "cipher/SecureZero.h"

namespace kelmora {

void ScrubText(QString& text) {
    if (text.isEmpty()) return;
    // data() gives the string characters of its own first, should they be shared.
    SecureZero(text.data(), static_cast<std::size_t>(text.size()) * sizeof(char16_t));
    // Shrinking never gives storage back: the zeros are what is freed later.
    text.resize(0);
}

}  // namespace kelmora
