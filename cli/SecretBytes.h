#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kelmora::cli {

// Bytes of a key on their way in (a key file, standard input, a terminal line): every
// buffer that ever held them is overwritten with zeros before it is given back.
class SecretBytes {
  public:
    SecretBytes() = default;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes() { Scrub(bytes_); }

    void Append(const char* data, std::size_t n);
    // Drops the last byte (a line break).
    void PopBack();
    std::string_view view() const { return {bytes_.data(), size_}; }
    std::size_t size() const { return size_; }

  private:
    static void Scrub(std::vector<char>& bytes);

    std::vector<char> bytes_;
    std::size_t size_ = 0;
};

}  // namespace kelmora::cli
