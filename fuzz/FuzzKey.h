#pragma once

#include "cipher/KeyPreparation.h"

namespace kelmora::fuzzing {

// The key every target decrypts with; the seed corpus was encrypted with it.
inline const TKeyMaterial& FuzzKey() {
    static const TKeyMaterial key = *PrepareKeyMaterial(u"ключ для фаззинга");
    return key;
}

}  // namespace kelmora::fuzzing
