/*
 * Picks the instruction set the codecs run on by asking the processor once and caching the answer.
 * Clamping and listing compare levels against that answer, so the enumerators must stay in
 * ascending order.
 */
#include "CodecLevel.h"

#include "CodecKernels.h"

namespace kelmora {

CodecLevel BestCodecLevel() {
    static const CodecLevel best = [] {
#if KELMORA_CODEC_X86
        // Tests run from widest to narrowest because the first hit returns; a processor with AVX2
        // has SSSE3 as well.
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) return CodecLevel::Avx2;
        if (__builtin_cpu_supports("ssse3")) return CodecLevel::Ssse3;
#endif
        return CodecLevel::Portable;
    }();
    return best;
}

CodecLevel RunnableLevel(CodecLevel level) {
    return level <= BestCodecLevel() ? level : BestCodecLevel();
}

std::vector<CodecLevel> RunnableCodecLevels() {
    std::vector<CodecLevel> levels;
    for (CodecLevel level : {CodecLevel::Portable, CodecLevel::Ssse3, CodecLevel::Avx2}) {
        if (level <= BestCodecLevel()) levels.push_back(level);
    }
    return levels;
}

const char* CodecLevelName(CodecLevel level) {
    switch (level) {
        case CodecLevel::Portable:
            return "portable";
        case CodecLevel::Ssse3:
            return "ssse3";
        case CodecLevel::Avx2:
            return "avx2";
    }
    return "";
}

}  // namespace kelmora
