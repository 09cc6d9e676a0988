#pragma once

#include "engine/ByteStream.h"

namespace kelmora::cli {

// Standard input as the data of a run ("-" as the input). A read waits until data comes or
// a request to stop does; then it gives 0, which the run tells from the end by its frame.
class StandardInputSource final : public ByteSource {
  public:
    std::size_t Read(std::uint8_t* buffer, std::size_t n) override;
};

// Standard output as where a run writes ("-o -"): its bytes as they are, forced to the
// medium at the end when it is a file.
class StandardOutputSink final : public ByteSink {
  public:
    void Write(const std::uint8_t* data, std::size_t n) override;
    void Complete() override;
};

}  // namespace kelmora::cli
