#pragma once

#include <cstdint>
#include <vector>

namespace kelmora {

// The instruction sets the letter and digit codecs are built for. Every level writes and
// reads exactly the same characters and bytes; the portable one runs anywhere.
enum class CodecLevel : std::uint8_t { Portable, Ssse3, Avx2 };

// The widest level this processor runs, found once; the codecs use it unless told otherwise.
CodecLevel BestCodecLevel();

// `level` where this processor runs it, else the best level it runs.
CodecLevel RunnableLevel(CodecLevel level);

// The levels this build and processor run, the portable one first.
std::vector<CodecLevel> RunnableCodecLevels();

const char* CodecLevelName(CodecLevel level);

}  // namespace kelmora
