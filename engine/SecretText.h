#pragma once

#include <string>
#include <string_view>

#include "cipher/SecureZero.h"

namespace kelmora {

// A copy of key or note text that is overwritten with zeros when it goes out of scope.
class SecretText {
  public:
    explicit SecretText(std::u16string text) : text_(std::move(text)) {}
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText() { Scrub(text_); }

    std::u16string_view view() const { return text_; }

    static void Scrub(std::u16string& text) {
        SecureZeroAll(text);
        text.clear();
    }

  private:
    std::u16string text_;
};

}  // namespace kelmora
