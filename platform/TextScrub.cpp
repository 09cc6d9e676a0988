#include "TextScrub.h"

#include <QString>

namespace kelmora {

void ScrubText(QString& text) {
    if (text.isEmpty()) return;
    // data() gives the string characters of its own first, should they be shared.
    volatile char16_t* p = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < text.size(); ++i) p[i] = 0;
    // Shrinking never gives storage back: the zeros are what is freed later.
    text.resize(0);
}

}  // namespace kelmora
