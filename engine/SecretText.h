#pragma once

#include <string>
#include <string_view>

#include "cipher/SecureZero.h"
#include "cipher/ZeroingAllocator.h"

namespace kelmora {

// Key or note text in memory that is zeroed before it goes back. The string it is made
// from is zeroed once copied.
class SecretText {
  public:
    explicit SecretText(std::u16string text) : text_(text.begin(), text.end()) { Scrub(text); }
    SecretText(SecretText&&) noexcept = default;
    SecretText& operator=(SecretText&&) noexcept = default;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    std::u16string_view view() const { return {text_.data(), text_.size()}; }

    // Zeroes a string that held a secret and empties it.
    static void Scrub(std::u16string& text) {
        SecureZeroAll(text);
        text.clear();
    }

  private:
    SecretVector<char16_t> text_;
};

}  // namespace kelmora
